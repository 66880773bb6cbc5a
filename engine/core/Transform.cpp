/*
 * Keeps a tree of local poses and works out world matrix, rotation and scale only when they are
 * read. Setters write local values and call MarkDirty, which flags the subtree; world getters call
 * Update, which refreshes the ancestors first and caches the result. World-space setters convert
 * into the parent's space and store local values. Reparenting and reordering edit the list chosen
 * by siblings().
 */
#include "engine/core/Transform.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"

namespace engine {

namespace {
std::uint64_t g_version = 0;
}  // namespace

ChildList& Transform::siblings() const {
  return parent_ ? parent_->children_ : owner_->scene_->roots_;
}

void Transform::MarkDirty() {
  if (dirty_) return;  // descendants of a dirty transform are dirty too
  dirty_ = true;
  version_ = ++g_version;
  for (Transform* child : children_) child->MarkDirty();
}

void Transform::Update() const {
  if (!dirty_) return;
  Mat4 local = glm::translate(Mat4(1.0f), localPos_) * glm::mat4_cast(localRot_);
  local = glm::scale(local, localScale_);
  if (parent_) {
    parent_->Update();
    world_ = parent_->world_ * local;
    worldRot_ = glm::normalize(parent_->worldRot_ * localRot_);
    // A per-axis product that ignores rotation between the levels. Under a parent scaled (2,1,1),
    // an unscaled child turned 90 degrees about z reports (2,1,1), though its own y axis is the
    // stretched one.
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    world_ = local;
    worldRot_ = localRot_;
    worldScale_ = localScale_;
  }
  dirty_ = false;
}

std::uint64_t Transform::worldVersion() const {
  // Leaves the transform clean; otherwise MarkDirty would return early on the next change and the
  // version just handed out would not move.
  Update();
  return version_;
}

void Transform::SetLocalPosition(Vec3 p) {
  localPos_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
  localRot_ = glm::normalize(q);
  MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}

void Transform::SetLocalPositionAndRotation(Vec3 p, Quat q) {
  localPos_ = p;
  localRot_ = glm::normalize(q);
  MarkDirty();
}

Vec3 Transform::position() const {
  Update();
  return Vec3(world_[3]);
}

Quat Transform::rotation() const {
  Update();
  return worldRot_;
}

Vec3 Transform::lossyScale() const {
  Update();
  return worldScale_;
}

const Mat4& Transform::localToWorldMatrix() const {
  Update();
  return world_;
}

Mat4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

void Transform::SetPosition(Vec3 world) {
  SetLocalPosition(parent_ ? Vec3(glm::inverse(parent_->localToWorldMatrix()) * Vec4(world, 1))
                           : world);
}

void Transform::SetRotation(Quat world) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void Transform::SetPositionAndRotation(Vec3 world, Quat rotation) {
  if (parent_) {
    localPos_ = Vec3(glm::inverse(parent_->localToWorldMatrix()) * Vec4(world, 1));
    localRot_ = glm::normalize(glm::inverse(parent_->rotation()) * rotation);
  } else {
    localPos_ = world;
    localRot_ = glm::normalize(rotation);
  }
  MarkDirty();
}

void Transform::Translate(Vec3 delta, Space space) {
  // In Self space the delta is rotated but not scaled, so its length is in world units.
  SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
  RotateBy(Euler(eulerDegrees), space);
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
  RotateBy(AngleAxis(degrees, axis), space);
}

void Transform::RotateBy(Quat q, Space space) {
  // Multiplying on the right turns about the transform's own axes, on the left about the world
  // axes.
  if (space == Space::Self) {
    SetLocalRotation(localRot_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  const Quat q = AngleAxis(degrees, axis);
  // The offset from the point is turned and added back: a half turn about y around (1,0,0) takes
  // (3,0,0) to (-1,0,0). The object's own rotation turns by the same amount.
  SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(Vec3 worldTarget, Vec3 worldUp) {
  const Vec3 d = worldTarget - position();
  // A target at the transform's own position gives no direction, so the rotation is left alone.
  if (glm::length(d) > 1e-9f) SetRotation(LookRotation(d, worldUp));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  return Vec3(localToWorldMatrix() * Vec4(local, 1));
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(world, 1));
}

Vec3 Transform::InverseTransformDirection(Vec3 world) const {
  // Undoes rotation alone, so scale does not affect the length of the result.
  return glm::inverse(rotation()) * world;
}

Vec3 Transform::TransformVector(Vec3 local) const {
  // With w at 0 the translation drops out, while rotation and scale still apply.
  return Vec3(localToWorldMatrix() * Vec4(local, 0));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::Detach() {
  // siblings() depends on parent_, so the removal has to come before parent_ is cleared.
  siblings().Erase(this);
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && (parent == this || parent->IsChildOf(*this))) return;  // would make a cycle
  // Read while the old parent is still linked; a dirty transform would otherwise be computed
  // against the new one.
  const Vec3 pos = position();
  const Quat rot = rotation();
  const Vec3 scale = lossyScale();
  Detach();
  parent_ = parent;
  siblings().push_back(this);
  if (worldPositionStays) {
    localPos_ = parent ? Vec3(glm::inverse(parent->localToWorldMatrix()) * Vec4(pos, 1)) : pos;
    localRot_ = parent ? glm::normalize(glm::inverse(parent->rotation()) * rot) : rot;
    const Vec3 ps = parent ? parent->lossyScale() : Vec3(1);
    // World scale 6 under a parent scale of 2 gives local 3; an axis where the parent's scale is 0
    // gets 0, avoiding the division.
    localScale_ = Vec3(ps.x != 0 ? scale.x / ps.x : 0, ps.y != 0 ? scale.y / ps.y : 0,
                       ps.z != 0 ? scale.z / ps.z : 0);
  }
  dirty_ = false;  // force the walk below to reach every descendant
  MarkDirty();
  if (!owner_->inBatch_)
    owner_->scene_->OnHierarchyChanged(*owner_);
  else
    owner_->activeInHierarchy_ = owner_->ParentChainActive();
}

int Transform::GetSiblingIndex() const {
  const ChildList& list = siblings();
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  ChildList& list = siblings();
  list.Erase(this);
  // Clamped after the removal, so the index counts the other siblings only. With three in the
  // list, 3 becomes 2, the slot behind the remaining two, which is how SetAsLastSibling can pass
  // the full size.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.Insert(static_cast<std::size_t>(index), this);
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(static_cast<int>(siblings().size()));
}

// Takes one name per level and follows the first child that matches, without backtracking to a
// later child of the same name. An empty path gives nullptr, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : t->children_) {
      if (child->owner_->name() == part) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return t == this ? nullptr : const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // The walk starts at this transform, so it counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

}  // namespace engine
