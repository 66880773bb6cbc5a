/*
 * Keeps one record per collider, with shape and pose derived from the collider and its transform.
 * Add queues the body for a tree and, except for triangle meshes, leaves its posing for later.
 * From then on Follow compares the transform's version with the one last taken and poses again on
 * a difference. Changed bodies collect in a dirty list until ClearDirty. Remove gives up the slot
 * and the tree leaf at once, but the memory stays until BeginStep and then FreeLeft have run.
 */
#include "engine/physics/BodyRegistry.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace engine::detail {

namespace {

constexpr std::uint64_t kUnposedVersion = ~std::uint64_t(0);

// Whether a triangle mesh's indices all name vertices; logs the first that does not.
bool ValidMesh(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices,
               const GameObject& object) {
  const std::size_t vcount = vertices.size();
  // Leftover indices that make no whole triangle are ignored: 8 indices give n = 6, two triangles.
  const std::size_t n = indices.size() / 3 * 3;
  for (std::size_t i = 0; i < n; i += 3) {
    if (indices[i] >= vcount || indices[i + 1] >= vcount || indices[i + 2] >= vcount) {
      Log::Error("MeshCollider on '{}': triangle {} names a vertex outside 0..{}", object.name(),
                 i / 3, vcount);
      return false;
    }
  }
  // Fewer than three indices also fail, but without a log line.
  return n > 0;
}

}  // namespace

PhysicsBody& BodyRegistry::Add(Collider& c) {
  PhysicsBody& b = *pool_.Allocate();
  b.collider = &c;
  b.ref = Ref<Collider>(&c);
  b.object = &c.gameObject();
  b.transform = &c.transform();
  b.serial = nextSerial_++;
  b.layer = std::uint8_t(b.object->layer() & 31);
  b.trigger = c.isTrigger();
  const ColliderShape shape = c.shape();
  b.kind = shape.kind;
  b.upright = shape.upright;
  b.moving = b.upright;  // characters move
  b.unposed = true;
  b.version = kUnposedVersion;
  trees_.Queue(b);
  if (holes_.empty()) {
    b.index = std::uint32_t(bodies_.size());
    bodies_.push_back(&b);
  } else {
    b.index = holes_.back();
    holes_.pop_back();
    bodies_[b.index] = &b;
  }
  // Triangle meshes are checked now, so that a bad one is reported at once.
  if (b.kind == ColliderShape::Kind::TriangleMesh) EnsurePosed(b);
  fresh_.push_back(&b);
  MarkDirty(b);
  return b;
}

void BodyRegistry::Remove(PhysicsBody& b) {
  trees_.Remove(b);
  shapes_.Release(b.shared);
  b.shared = nullptr;
  // fresh_ may still point at this body, and SyncFresh skips it by this flag.
  b.retired = true;
  // A hole rather than a swap with the last body: no other body touched.
  bodies_[b.index] = nullptr;
  holes_.push_back(b.index);
  retired_.push_back(&b);
}

void BodyRegistry::Changed(PhysicsBody& b) {
  b.trigger = b.collider->isTrigger();
  if (b.unposed) {
    EnsurePosed(b);  // shape and pose from scratch
  } else {
    BuildShape(b);
    UpdatePose(b);
  }
  trees_.Retree(b);
  MarkDirty(b);
}

void BodyRegistry::BuildShape(PhysicsBody& b) {
  const ColliderShape s = b.collider->shape();
  static const std::vector<Vec3> kNoVertices;
  static const std::vector<std::uint32_t> kNoIndices;
  const std::vector<Vec3>& vertices = s.vertices ? *s.vertices : kNoVertices;
  const std::vector<std::uint32_t>& indices = s.indices ? *s.indices : kNoIndices;
  shapes_.Release(b.shared);
  b.shared = nullptr;
  b.center = b.collider->center();
  SetShape(b, s, glm::abs(b.transform->lossyScale()));
  if (s.kind == ColliderShape::Kind::TriangleMesh && !ValidMesh(vertices, indices, *b.object)) {
    // An empty mesh: a point that nothing meets.
    b.kind = ColliderShape::Kind::Sphere;
    b.radius = kMinExtent;
  } else if (s.kind == ColliderShape::Kind::ConvexHull ||
             s.kind == ColliderShape::Kind::TriangleMesh) {
    b.shared = &shapes_.Acquire(s.kind, vertices, indices, b.scale);
  }
}

void BodyRegistry::UpdatePose(PhysicsBody& b) {
  const Transform& t = *b.transform;
  // The shape has the scale worked into it, so a new scale needs a rebuild before the body is
  // placed.
  if (glm::abs(t.lossyScale()) != b.scale) BuildShape(b);
  Place(b, t.TransformPoint(b.center), t.rotation());
  trees_.MoveLeaf(b);
}

void BodyRegistry::EnsurePosed(PhysicsBody& b) {
  if (!b.unposed) return;
  b.unposed = false;
  BuildShape(b);
  Repose(b);
}

void BodyRegistry::Repose(PhysicsBody& b) {
  // Recording the version makes Follow return false until the transform changes again.
  b.version = b.transform->worldVersion();
  UpdatePose(b);
}

bool BodyRegistry::Follow(PhysicsBody& b) {
  if (b.transform->worldVersion() == b.version) return false;
  Repose(b);
  return true;
}

void BodyRegistry::MarkDirty(PhysicsBody& b) {
  if (b.dirty) return;
  b.dirty = true;
  dirty_.push_back(&b);
}

void BodyRegistry::ClearDirty() {
  for (PhysicsBody* b : dirty_) b->dirty = false;
  dirty_.clear();
}

void BodyRegistry::NoteMoved(PhysicsBody& b) {
  MarkDirty(b);
  // Several moves within one step count once: moves in steps 5, 5 and 9 bring movedSteps to 2 at
  // step 9. The steps need not follow each other.
  if (b.moving || b.lastMoveStep == step_) return;
  b.lastMoveStep = step_;
  if (++b.movedSteps >= 2) {
    b.moving = true;
    trees_.Retree(b);
  }
}

void BodyRegistry::SyncFresh() {
  // A body placed after its creation is marked dirty without NoteMoved, so this does not count
  // towards becoming a moving one. The list is kept, so later calls look again until Sync clears
  // it.
  for (PhysicsBody* b : fresh_) {
    if (b->retired) continue;
    if (b->unposed) {
      EnsurePosed(*b);
    } else if (Follow(*b)) {
      MarkDirty(*b);
    }
  }
}

// Closes the holes once they are half the slots.
void BodyRegistry::CloseHoles() {
  // With 3200 slots, 1500 holes are left alone and 1600 are closed. Order is kept, and each index
  // is rewritten because Remove finds the slot by it.
  if (holes_.size() < 1024 || holes_.size() * 2 < bodies_.size()) return;
  std::size_t k = 0;
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    if (!bodies_[i]) continue;
    bodies_[k] = bodies_[i];
    bodies_[k]->index = std::uint32_t(k);
    ++k;
  }
  bodies_.resize(k);
  holes_.clear();
}

void BodyRegistry::Sync(bool markAll) {
  fresh_.clear();
  CloseHoles();
  for (PhysicsBody* b : bodies_) {
    if (!b) continue;  // a hole
    if (b->unposed) {
      EnsurePosed(*b);  // new, not moved
    } else if (Follow(*b)) {
      NoteMoved(*b);
    }
    // The layer is compared on every sync, apart from the version check, and a change puts the
    // body in another tree.
    const int layer = b->object->layer();
    if (layer != b->layer) {
      b->layer = std::uint8_t(layer);
      trees_.Retree(*b);
      MarkDirty(*b);
    }
    if (markAll) MarkDirty(*b);
  }
}

void BodyRegistry::FlushPending() {
  for (PhysicsBody* b : trees_.pending()) EnsurePosed(*b);
  trees_.Flush();
}

void BodyRegistry::BeginStep() {
  ++step_;
  // FreeLeft must have emptied leaving_ by now, or its bodies would swap back into retired_ and
  // wait for another step.
  leaving_.swap(retired_);
}

void BodyRegistry::FreeLeft() {
  for (PhysicsBody* b : leaving_) pool_.Free(b);
  leaving_.clear();
}

}  // namespace engine::detail
