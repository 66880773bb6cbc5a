#include "game/npc/SightFan.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/maze/Side.hpp"

namespace game {

namespace {

using engine::Vec3;

constexpr float kStillDistance = 0.01f;  // units: the eye counts as still below this
constexpr float kStillTurn = 0.25f;      // degrees
constexpr float kLargeDistance = 0.25f;  // a move or turn this large casts at once
constexpr float kLargeTurn = 6.0f;
constexpr int kRefineDepth = 3;  // edges found to an eighth of the spacing
constexpr float kSameLength = 0.05f;

Vec3 Level(Vec3 v) {
  return {v.x, 0, v.z};
}

// The first cast of fans made together spreads over the interval, so that
// a level's guards do not all cast in the same frame.
float NextPhase() {
  static std::uint32_t made = 0;
  const float golden = 0.618034f;
  return std::fmod(float(made++) * golden, 1.0f);
}

}  // namespace

void SightFan::Awake() {
  if (auto* r = GetComponent<engine::MeshRenderer>()) r->SetMesh(mesh_.mesh());
  wallBreak_ = Side::WallBreak.Subscribe([this] { wallsChanged_ = true; });
}

void SightFan::OnEnable() { due_ = true; }

SightFan::Pose SightFan::CurrentPose() const {
  const engine::Transform& fan = transform();
  const engine::GameObject* eye = _eye.get();
  const engine::Transform& from = eye ? eye->transform() : fan;
  Pose p;
  p.origin = from.position();
  p.origin.y = fan.position().y + _rayHeight;
  Vec3 axis = Level(from.forward());
  if (glm::length(axis) < 1e-4f) axis = Level(fan.forward());
  p.axis = glm::length(axis) < 1e-4f ? engine::vec3::forward : glm::normalize(axis);
  return p;
}

void SightFan::LateUpdate() {
  sinceCast_ += engine::Time::deltaTime();
  if (due_) {
    Refresh();
    due_ = false;
    sinceCast_ = NextPhase() * _refreshInterval;
    return;
  }
  const Pose now = CurrentPose();
  const float moved = glm::length(Level(now.origin - cast_.origin));
  const float turned = engine::Angle(now.axis, cast_.axis);
  const bool large = moved > kLargeDistance || turned > kLargeTurn;
  const bool changed = wallsChanged_ || moved > kStillDistance || turned > kStillTurn;
  if (large || (changed && sinceCast_ >= _refreshInterval)) Refresh();
}

SightFan::Hit SightFan::Cast(const Pose& pose, float angle) const {
  Hit h;
  h.ray = {angle, _range};
  if (_blockingLayers == 0 || _range <= 0) return h;
  const Vec3 direction = engine::AngleAxis(angle, engine::vec3::up) * pose.axis;
  const auto hit = engine::Physics::Raycast(scene(), pose.origin, direction, _range, _blockingLayers);
  if (!hit) return h;
  h.hit = true;
  h.ray.length = hit->distance;
  h.point = hit->point;
  h.normal = hit->normal;
  return h;
}

void SightFan::Refine(const Pose& pose, const Hit& a, const Hit& b, int depth) {
  if (depth == 0 || std::fabs(a.ray.length - b.ray.length) < kSameLength) return;
  // Both on one flat surface: the chord between their ends lies on it.
  if (a.hit && b.hit && glm::dot(a.normal, b.normal) > 0.999f &&
      std::fabs(glm::dot(b.point - a.point, a.normal)) < 0.01f)
    return;
  const Hit middle = Cast(pose, 0.5f * (a.ray.angle + b.ray.angle));
  Refine(pose, a, middle, depth - 1);
  hits_.push_back(middle);
  Refine(pose, middle, b, depth - 1);
}

void SightFan::Refresh() {
  const Pose pose = CurrentPose();
  const float half = std::clamp(_halfAngle, 1.0f, 180.0f);
  const int sides = std::max(1, int(std::ceil(half / std::max(_raySpacing, 0.1f))));
  const float step = half / float(sides);
  hits_.clear();
  Hit last = Cast(pose, -half);
  hits_.push_back(last);
  for (int i = 1; i <= 2 * sides; ++i) {
    // The middle ray lies exactly on the axis.
    const Hit next = Cast(pose, i == sides ? 0.0f : -half + step * float(i));
    Refine(pose, last, next, kRefineDepth);
    hits_.push_back(next);
    last = next;
  }
  rays_.clear();
  for (const Hit& h : hits_) rays_.push_back(h.ray);
  Rebuild(pose);
  cast_ = pose;
  sinceCast_ = 0;
  wallsChanged_ = false;
}

// A fan of triangles from the apex under the eye through the rays' ends,
// in the fan object's own frame, facing up.
void SightFan::Rebuild(const Pose& pose) {
  const engine::Transform& fan = transform();
  const float y = fan.position().y;
  engine::MeshData data;
  data.positions.reserve(rays_.size() + 1);
  data.positions.push_back(fan.InverseTransformPoint({pose.origin.x, y, pose.origin.z}));
  for (const Ray& r : rays_) {
    const Vec3 direction = engine::AngleAxis(r.angle, engine::vec3::up) * pose.axis;
    const Vec3 end = Vec3(pose.origin.x, y, pose.origin.z) + direction * r.length;
    data.positions.push_back(fan.InverseTransformPoint(end));
  }
  data.normals.assign(data.positions.size(), engine::vec3::up);
  data.indices.reserve(3 * rays_.size());
  for (std::uint32_t i = 1; i + 1 < data.positions.size(); ++i) {
    data.indices.insert(data.indices.end(), {0, i, i + 1});
  }
  mesh_.Replace(std::move(data));
}

}  // namespace game
