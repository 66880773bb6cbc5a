#include "game/npc/SightFan.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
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
constexpr int kRefineDepth = 3;  // edges found to an eighth of the spacing
// Ends nearer than this in length meet at a corner, not an edge worth seeking.
constexpr float kEdgeJump = 0.2f;
constexpr float kFloorProbe = 0.3f;  // below the fan, where a floor is sought
constexpr int kFloorSteps = 6;       // the floor's edge found to 1/64 of the range

Vec3 Along(float yaw) {
  const float r = yaw * engine::kDeg2Rad;
  return {std::sin(r), 0, std::cos(r)};
}

// Turn between two directions, 0..180 degrees.
float Turn(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180 ? 360 - d : d;
}

// The z part of the cross product of two levelled vectors.
float Cross(Vec3 a, Vec3 b) {
  return a.x * b.z - a.z * b.x;
}

// The first build of fans made together spreads over the interval, so that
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

// Walls may have come or gone while it was hidden: everything is cast anew.
void SightFan::OnEnable() {
  due_ = true;
  directions_.clear();
}

SightFan::Pose SightFan::CurrentPose() const {
  const engine::Transform& fan = transform();
  const engine::GameObject* eye = _eye.get();
  const engine::Transform& from = eye ? eye->transform() : fan;
  Pose p;
  p.origin = from.position();
  p.origin.y = fan.position().y + _rayHeight;
  Vec3 axis = from.forward();
  if (std::fabs(axis.x) + std::fabs(axis.z) < 1e-4f) axis = fan.forward();
  p.yaw = std::atan2(axis.x, axis.z) * engine::kRad2Deg;
  return p;
}

void SightFan::LateUpdate() {
  sinceBuild_ += engine::Time::deltaTime();
  if (due_) {
    Refresh();
    due_ = false;
    sinceBuild_ = NextPhase() * _refreshInterval;
    return;
  }
  if (sinceBuild_ < _refreshInterval) return;
  const Pose now = CurrentPose();
  const float moved = glm::distance(now.origin, built_.origin);
  if (wallsChanged_ || moved > kStillDistance || Turn(now.yaw, built_.yaw) > kStillTurn) Refresh();
}

SightFan::Hit SightFan::Cast(const Pose& pose, float yaw) const {
  Hit h;
  h.yaw = yaw;
  h.length = _range;
  h.cast = true;
  if (_range <= 0) return h;
  const Vec3 direction = Along(yaw);
  const auto hit = _blockingLayers == 0 ? std::nullopt
                                        : engine::Physics::Raycast(scene(), pose.origin, direction,
                                                                   _range, _blockingLayers);
  if (!hit) {
    h.length = FloorReach(pose, direction);
    return h;
  }
  h.hit = true;
  h.length = hit->distance;
  h.point = hit->point;
  h.normal = hit->normal;
  return h;
}

// A ray that meets no wall may leave the floor (through the maze's
// entrance, or a broken wall on its rim): the fan ends with the floor.
float SightFan::FloorReach(const Pose& pose, Vec3 direction) const {
  if (_floorLayers == 0) return _range;
  const float drop = _rayHeight + kFloorProbe;
  auto floorAt = [&](float d) {
    return engine::Physics::Raycast(scene(), pose.origin + direction * d, -engine::vec3::up, drop,
                                    _floorLayers)
        .has_value();
  };
  if (floorAt(_range)) return _range;
  float on = 0, off = _range;
  for (int i = 0; i < kFloorSteps; ++i) {
    const float middle = 0.5f * (on + off);
    (floorAt(middle) ? on : off) = middle;
  }
  return on;
}

SightFan::Hit SightFan::FixedHit(const Pose& pose, int k) {
  const int n = int(directions_.size());
  Hit& h = directions_[std::size_t(((k % n) + n) % n)].hit;
  const float yaw = 360.0f * float(k) / float(n);
  if (!h.cast) h = Cast(pose, yaw);
  Hit copy = h;
  copy.yaw = yaw;  // the same direction, counted from this build's side of the circle
  return copy;
}

void SightFan::AppendBetween(const Pose& pose, int k) {
  const int n = int(directions_.size());
  Direction& d = directions_[std::size_t(((k % n) + n) % n)];
  const float base = 360.0f * float(k) / float(n);
  if (!d.refined) {
    d.toNext.clear();
    Refine(pose, FixedHit(pose, k), FixedHit(pose, k + 1), kRefineDepth, d.toNext);
    for (Hit& h : d.toNext) h.yaw -= base;
    d.refined = true;
  }
  for (Hit h : d.toNext) {
    h.yaw += base;
    hits_.push_back(h);
  }
}

void SightFan::Refine(const Pose& pose, const Hit& a, const Hit& b, int depth,
                      std::vector<Hit>& out) const {
  if (depth == 0 || std::fabs(a.length - b.length) < kEdgeJump) return;
  if (!a.hit && !b.hit) return;  // the rim, or the floor's straight edge
  // Both on one flat surface: the chord between their ends lies on it.
  if (a.hit && b.hit && glm::dot(a.normal, b.normal) > 0.999f &&
      std::fabs(glm::dot(b.point - a.point, a.normal)) < 0.01f)
    return;
  const Hit middle = Cast(pose, 0.5f * (a.yaw + b.yaw));
  Refine(pose, a, middle, depth - 1, out);
  out.push_back(middle);
  Refine(pose, middle, b, depth - 1, out);
}

void SightFan::Refresh() {
  const Pose pose = CurrentPose();
  const int n = std::max(8, int(std::lround(360.0f / std::max(_raySpacing, 0.5f))));
  // The fixed directions hold while the eye stays where they were cast.
  if (int(directions_.size()) != n || wallsChanged_ ||
      glm::distance(pose.origin, directionsOrigin_) > kStillDistance) {
    directions_.assign(std::size_t(n), Direction{});
    directionsOrigin_ = pose.origin;
  }
  const float step = 360.0f / float(n);
  const float half = std::clamp(_halfAngle, 1.0f, 180.0f);
  const float from = pose.yaw - half, to = pose.yaw + half;
  hits_.clear();
  hits_.push_back(Cast(pose, from));
  // Fixed directions inside the cone, none a sliver away from an edge.
  const float margin = 0.1f * step;
  const int first = int(std::ceil((from + margin) / step));
  for (int k = first; float(k) * step < to - margin; ++k) {
    const Hit next = FixedHit(pose, k);
    if (k == first) {
      Refine(pose, Hit(hits_.back()), next, kRefineDepth, hits_);
    } else {
      AppendBetween(pose, k - 1);
    }
    hits_.push_back(next);
  }
  const Hit edge = Cast(pose, to);
  Refine(pose, Hit(hits_.back()), edge, kRefineDepth, hits_);
  hits_.push_back(edge);
  rays_.clear();
  for (const Hit& h : hits_) rays_.push_back({h.yaw - pose.yaw, h.length});
  Rebuild(pose);
  built_ = pose;
  sinceBuild_ = 0;
  wallsChanged_ = false;
}

float SightFan::Reach(float angle) const {
  if (rays_.size() < 2 || angle < rays_.front().angle || angle > rays_.back().angle) return 0;
  std::size_t i = 1;
  while (i + 1 < rays_.size() && rays_[i].angle < angle) ++i;
  const Ray& a = rays_[i - 1];
  const Ray& b = rays_[i];
  // Where the ray at `angle` meets the outline from a's end to b's.
  const Vec3 p = Along(a.angle) * a.length, edge = Along(b.angle) * b.length - p;
  const float across = Cross(Along(angle), edge);
  return std::fabs(across) < 1e-6f ? a.length : Cross(p, edge) / across;
}

// A fan of triangles from the apex under the eye through the rays' ends,
// in the fan object's own frame, facing up.
void SightFan::Rebuild(const Pose& pose) {
  const engine::Transform& fan = transform();
  const engine::Mat4 toLocal = fan.worldToLocalMatrix();
  const Vec3 apex(pose.origin.x, fan.position().y, pose.origin.z);
  engine::MeshData data;
  data.positions.reserve(hits_.size() + 1);
  data.positions.emplace_back(toLocal * engine::Vec4(apex, 1));
  for (const Hit& h : hits_)
    data.positions.emplace_back(toLocal * engine::Vec4(apex + Along(h.yaw) * h.length, 1));
  data.normals.assign(data.positions.size(), engine::vec3::up);
  data.indices.reserve(3 * hits_.size());
  for (std::uint32_t i = 1; i + 1 < data.positions.size(); ++i) {
    data.indices.insert(data.indices.end(), {0, i, i + 1});
  }
  mesh_.Replace(std::move(data));
}

}  // namespace game
