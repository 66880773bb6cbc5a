#include "engine/nav/NavWorld.hpp"

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshAgent.hpp"

namespace engine {

namespace {

constexpr int kQueryNodes = 32768;  // enough for whole-maze searches
constexpr int kMaxPath = 4096;
constexpr int kFirstCapacity = 32;
constexpr int kLongPath = 160;       // polygons; longer paths go by way of waypoints
constexpr int kWaypointIndex = 128;  // how far along a long path its waypoint lies
constexpr int kNextWaypoint = 32;    // polygons left to a waypoint when the next is set
constexpr float kFarSearch = 5.0f;   // how far a destination may lie off the mesh, units
constexpr float kDropReach = 1.5f;   // how far a stranded agent may lie off the mesh, units

const float* F(const Vec3& v) {
  return &v.x;
}
Vec3 V(const float* f) {
  return Vec3(f[0], f[1], f[2]);
}

bool Moving(const dtCrowdAgent& ag) {
  return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

struct NavWorld::Impl {
  ~Impl() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
  }

  std::shared_ptr<NavMesh> mesh;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  int capacity = 0;
  float crowdRadius = 0;
  dtQueryFilter filter;
  std::vector<NavMeshAgent*> agents;   // every enabled agent, on the mesh or not
  std::vector<NavMeshAgent*> byIndex;  // crowd slot -> agent

  // Half extents of the box searched for the mesh around an agent's feet.
  Vec3 PlacementExtents(const NavMeshAgent& a) const {
    const NavMeshBuildSettings& s = mesh->settings();
    const float h = std::max({a.radius, s.agentRadius, 2 * s.cellSize, 0.25f});
    return Vec3(h, std::max(a.height, s.agentHeight) * 0.5f + s.agentClimb, h);
  }

  dtPolyRef Nearest(Vec3 p, Vec3 extents, Vec3* out) const {
    if (!query) return 0;
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query->findNearestPoly(F(p), F(extents), &filter, &ref, nearest)) || !ref)
      return 0;
    *out = V(nearest);
    return ref;
  }

  dtCrowdAgentParams Params(NavMeshAgent& a) const {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, a.brakeSpeed_ >= 0 ? std::min(a.speed, a.brakeSpeed_) : a.speed);
    p.collisionQueryRange = p.radius * 8;
    p.pathOptimizationRange = p.radius * 20;
    p.separationWeight = 0;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
    if (a.avoidance != NavAvoidance::None && !a.finalApproach_) {
      p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
      p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(a.avoidance) - 1);
    }
    a.appliedSpeed_ = a.speed;
    a.appliedAcceleration_ = a.acceleration;
    a.appliedRadius_ = a.radius;
    a.appliedHeight_ = a.height;
    a.appliedAvoidance_ = a.avoidance;
    a.appliedFinalApproach_ = a.finalApproach_;
    a.appliedBrakeSpeed_ = a.brakeSpeed_;
    return p;
  }

  void WriteBack(NavMeshAgent& a, Vec3 position) {
    Transform& t = a.transform();
    t.SetPosition(position);
    a.writtenVersion_ = t.worldVersion();
  }

  // Half extents of the wider search that brings a stranded agent back.
  Vec3 DropExtents(const NavMeshAgent& a) const {
    return glm::max(PlacementExtents(a), Vec3(kDropReach));
  }

  // Puts `a` in the crowd at the mesh point nearest `at` within `extents`;
  // false (quietly) when there is none.
  bool Place(NavMeshAgent& a, Vec3 at, Vec3 extents) {
    Vec3 nearest;
    const dtPolyRef ref = crowd ? Nearest(at, extents, &nearest) : 0;
    if (!ref) return false;
    a.finalApproach_ = false;
    a.brakeSpeed_ = -1;
    const dtCrowdAgentParams params = Params(a);
    const int idx = crowd->addAgent(F(nearest), &params);
    if (idx < 0) return false;  // capacity is kept ahead of the agent count
    a.placementFailed_ = false;
    a.stranded_ = false;
    a.crowdIndex_ = idx;
    byIndex[static_cast<std::size_t>(idx)] = &a;
    a.stoppedApplied_ = a.isStopped;
    WriteBack(a, nearest);
    if (a.hasDestination_ && !a.arrived_ && !a.isStopped) RequestMove(a);
    return true;
  }

  // Puts `a` in the crowd where its object stands or, failing that, on the
  // nearest mesh point of the wider search; one error line when neither
  // is there.
  bool Join(NavMeshAgent& a) {
    const Vec3 at = a.transform().position();
    if (mesh && (Place(a, at, PlacementExtents(a)) || Place(a, at, DropExtents(a)))) return true;
    if (!a.placementFailed_) {
      Log::Error(
          "NavMeshAgent on '{}' stays still: no navigation mesh near ({:.2f}, {:.2f}, {:.2f})",
          a.gameObject().name(), at.x, at.y, at.z);
      a.placementFailed_ = true;
    }
    a.stranded_ = true;
    a.writtenVersion_ = a.transform().worldVersion();
    return false;
  }

  // An agent off the crowd whose object other code moves (a leap through
  // the air, over a wall) joins again where the mesh is near; once the
  // object comes to rest off the mesh it drops to the nearest mesh point.
  bool Rejoin(NavMeshAgent& a) {
    const std::uint64_t version = a.transform().worldVersion();
    if (version == a.writtenVersion_) return !a.stranded_ && Join(a);
    a.writtenVersion_ = version;
    a.stranded_ = false;  // moved on: it may drop again once at rest
    return Place(a, a.transform().position(), PlacementExtents(a));
  }

  void Unplace(NavMeshAgent& a) {
    if (a.crowdIndex_ < 0) return;
    if (crowd) crowd->removeAgent(a.crowdIndex_);
    byIndex[static_cast<std::size_t>(a.crowdIndex_)] = nullptr;
    a.crowdIndex_ = -1;
  }

  void RequestMove(NavMeshAgent& a) {
    if (a.finalApproach_ || a.brakeSpeed_ >= 0) {
      a.finalApproach_ = false;
      a.brakeSpeed_ = -1;
      const dtCrowdAgentParams params = Params(a);
      crowd->updateAgentParameters(a.crowdIndex_, &params);
    }
    Vec3 target;
    const Vec3 ext = PlacementExtents(a);
    dtPolyRef ref = Nearest(a.destination_, ext, &target);
    if (!ref) ref = Nearest(a.destination_, Vec3(kFarSearch), &target);
    a.viaWaypoint_ = false;
    if (ref) {
      // Detour's corridor holds at most 256 polygons (and asserts on a full
      // one): a far destination is reached by way of points along the path.
      const dtCrowdAgent& ag = *crowd->getAgent(a.crowdIndex_);
      static thread_local std::vector<dtPolyRef> path(kMaxPath);
      int count = 0;
      const dtStatus st = query->findPath(ag.corridor.getFirstPoly(), ref, ag.npos, F(target),
                                          &filter, path.data(), &count, kMaxPath);
      if (dtStatusSucceed(st) && count > kLongPath) {
        ref = path[kWaypointIndex];
        float point[3];
        query->closestPointOnPoly(ref, F(target), point, nullptr);
        target = V(point);
        a.viaWaypoint_ = true;
      }
    }
    if (!ref || !crowd->requestMoveTarget(a.crowdIndex_, ref, F(target))) {
      a.arrived_ = true;  // nothing to walk to on this mesh
      a.viaWaypoint_ = false;
      return;
    }
    a.arrived_ = false;
  }

  // A fresh crowd over the current mesh holding every enabled agent.
  void RebuildCrowd(int minCapacity, float minRadius) {
    for (NavMeshAgent* a : agents) a->crowdIndex_ = -1;
    dtFreeCrowd(crowd);
    crowd = nullptr;
    byIndex.clear();
    if (!mesh) return;
    capacity = std::max(kFirstCapacity, capacity);
    while (capacity < minCapacity) capacity *= 2;
    crowdRadius = std::max({crowdRadius, minRadius, mesh->settings().agentRadius, 0.1f});
    crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(capacity, crowdRadius, mesh->detour())) {
      Log::Error("Navigation: Detour could not set up a crowd of {} agents", capacity);
      dtFreeCrowd(crowd);
      crowd = nullptr;
      return;
    }
    // Avoidance qualities Low, Medium, Good, High: adaptive sampling of
    // growing depth.
    static constexpr unsigned char kShape[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
      dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
      p.velBias = 0.5f;
      p.adaptiveDivs = kShape[i][0];
      p.adaptiveRings = kShape[i][1];
      p.adaptiveDepth = kShape[i][2];
      crowd->setObstacleAvoidanceParams(i, &p);
    }
    byIndex.assign(static_cast<std::size_t>(capacity), nullptr);
    for (NavMeshAgent* a : agents) Join(*a);
  }

  float MaxRadius() const {
    float r = 0;
    for (const NavMeshAgent* a : agents) r = std::max(r, a->radius);
    return r;
  }

  // Length of the straight path from the agent along its corridor to its end.
  float PathLength(const dtCrowdAgent& ag) const {
    static thread_local std::vector<float> points(kMaxPath * 3);
    int count = 0;
    const dtPathCorridor& c = ag.corridor;
    if (c.getPathCount() == 0) return 0;
    if (dtStatusFailed(query->findStraightPath(ag.npos, c.getTarget(), c.getPath(),
                                               c.getPathCount(), points.data(), nullptr, nullptr,
                                               &count, kMaxPath))) {
      return glm::distance(V(ag.npos), V(c.getTarget()));
    }
    float length = 0;
    for (int i = 1; i < count; ++i)
      length += glm::distance(V(&points[3 * (i - 1)]), V(&points[3 * i]));
    return length;
  }

  // At the end of its corridor: the destination, the nearest reachable
  // point, or the end of a path cut short (then it plans again).
  bool ReachedEnd(NavMeshAgent& a, const dtCrowdAgent& ag) {
    if (ag.corridor.getLastPoly() == ag.targetRef) return true;
    dtPolyRef path[kMaxPath];
    int count = 0;
    const dtStatus st = query->findPath(ag.corridor.getFirstPoly(), ag.targetRef, ag.npos,
                                        ag.targetPos, &filter, path, &count, kMaxPath);
    if (dtStatusSucceed(st) && count > 0 && path[count - 1] == ag.targetRef &&
        count > ag.corridor.getPathCount()) {
      RequestMove(a);  // its path was cut short: plan again from here
      return false;
    }
    return true;
  }

  // Arrival, braking and the last stretch of an agent walking its path.
  void Steer(NavMeshAgent& a, const dtCrowdAgent& ag) {
    if (ag.targetState == DT_CROWDAGENT_TARGET_FAILED) return Arrive(a);
    if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) return;
    if (a.viaWaypoint_) {
      if (ag.ncorners == 0 || ag.corridor.getPathCount() < kNextWaypoint) RequestMove(a);
      return;
    }
    if (ag.ncorners == 0) {
      if (ReachedEnd(a, ag)) Arrive(a);
      return;
    }
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return;
    float left = glm::distance(V(ag.npos), V(ag.cornerVerts));
    for (int i = 1; i < ag.ncorners; ++i) {
      left += glm::distance(V(&ag.cornerVerts[3 * (i - 1)]), V(&ag.cornerVerts[3 * i]));
    }
    const float toStop = left - std::max(0.0f, a.stoppingDistance);
    if (a.stoppingDistance > 0 && toStop <= 0.02f) return Arrive(a);
    bool changed = false;
    // Brake in time: no faster than what the acceleration can stop short of
    // the end (or of the stopping distance).
    float brake =
        a.acceleration > 0 ? std::sqrt(2 * a.acceleration * std::max(0.0f, toStop)) : -1.0f;
    if (brake >= a.speed) brake = -1;
    if (brake != a.brakeSpeed_) {
      a.brakeSpeed_ = brake;
      changed = true;
    }
    // The last stretch goes straight in: avoiding the walls would hold it
    // off an end on the mesh's border (a target in or by a wall).
    if (!a.finalApproach_ && ag.ncorners == 1 && left < 2 * ag.params.radius + 0.1f) {
      a.finalApproach_ = true;
      changed = true;
    }
    if (changed) {
      const dtCrowdAgentParams params = Params(a);
      crowd->updateAgentParameters(a.crowdIndex_, &params);
    }
  }

  void Arrive(NavMeshAgent& a) {
    a.arrived_ = true;
    crowd->resetMoveTarget(a.crowdIndex_);
  }
};

NavWorld::NavWorld(Scene& /*scene*/) : impl_(std::make_unique<Impl>()) {}
NavWorld::~NavWorld() = default;

const std::shared_ptr<NavMesh>& NavWorld::mesh() const {
  return impl_->mesh;
}

void NavWorld::SetMesh(std::shared_ptr<NavMesh> mesh) {
  Impl& w = *impl_;
  for (NavMeshAgent* a : w.agents) a->crowdIndex_ = -1;
  dtFreeCrowd(w.crowd);
  w.crowd = nullptr;
  dtFreeNavMeshQuery(w.query);
  w.query = nullptr;
  w.mesh = std::move(mesh);
  if (!w.mesh) return;
  w.query = dtAllocNavMeshQuery();
  if (!w.query || dtStatusFailed(w.query->init(w.mesh->detour(), kQueryNodes))) {
    Log::Error("Navigation: Detour could not set up queries on the new mesh");
    dtFreeNavMeshQuery(w.query);
    w.query = nullptr;
    w.mesh.reset();
    return;
  }
  w.RebuildCrowd(static_cast<int>(w.agents.size()), w.MaxRadius());
}

int NavWorld::agentCount() const {
  int n = 0;
  for (const NavMeshAgent* a : impl_->agents) n += a->crowdIndex_ >= 0;
  return n;
}

void NavWorld::Add(NavMeshAgent& agent) {
  Impl& w = *impl_;
  w.agents.push_back(&agent);
  agent.crowdIndex_ = -1;
  if (!w.mesh) {
    w.Join(agent);  // logs the missing mesh
    return;
  }
  int placed = 0;
  for (const NavMeshAgent* a : w.agents) placed += a->crowdIndex_ >= 0;
  if (!w.crowd || placed + 1 > w.capacity || agent.radius > w.crowdRadius) {
    w.RebuildCrowd(placed + 1, w.MaxRadius());
  } else {
    w.Join(agent);
  }
}

void NavWorld::Remove(NavMeshAgent& agent) {
  Impl& w = *impl_;
  w.Unplace(agent);
  std::erase(w.agents, &agent);
  agent.hasDestination_ = false;
  agent.arrived_ = false;
}

bool NavWorld::SetDestination(NavMeshAgent& a, Vec3 target) {
  Impl& w = *impl_;
  if (a.crowdIndex_ < 0) return false;
  Vec3 onMesh;
  if (!w.Nearest(target, w.PlacementExtents(a), &onMesh) &&
      !w.Nearest(target, Vec3(kFarSearch), &onMesh)) {
    return false;
  }
  a.destination_ = onMesh;
  a.hasDestination_ = true;
  a.arrived_ = false;
  if (!a.isStopped) {
    w.RequestMove(a);
    a.stoppedApplied_ = false;
  }
  return true;
}

void NavWorld::ResetPath(NavMeshAgent& a) {
  a.hasDestination_ = false;
  a.arrived_ = false;
  if (a.crowdIndex_ >= 0) impl_->crowd->resetMoveTarget(a.crowdIndex_);
}

bool NavWorld::Warp(NavMeshAgent& a, Vec3 position) {
  Impl& w = *impl_;
  if (!w.crowd) return false;
  Vec3 onMesh;
  if (!w.Nearest(position, w.PlacementExtents(a), &onMesh)) return false;
  w.Unplace(a);
  a.hasDestination_ = false;
  a.arrived_ = false;
  return w.Place(a, onMesh, w.PlacementExtents(a));
}

bool NavWorld::PathPending(const NavMeshAgent& a) const {
  return a.crowdIndex_ >= 0 && a.hasPath() && Moving(*impl_->crowd->getAgent(a.crowdIndex_));
}

Vec3 NavWorld::Velocity(const NavMeshAgent& a) const {
  if (a.crowdIndex_ < 0) return vec3::zero;
  return V(impl_->crowd->getAgent(a.crowdIndex_)->vel);
}

float NavWorld::RemainingDistance(const NavMeshAgent& a) const {
  if (a.crowdIndex_ < 0 || !a.hasPath()) return 0;
  const dtCrowdAgent& ag = *impl_->crowd->getAgent(a.crowdIndex_);
  if (a.viaWaypoint_) {
    std::vector<Vec3> corners;
    CalculatePath(V(ag.npos), a.destination_, corners);
    float length = 0;
    for (std::size_t i = 1; i < corners.size(); ++i)
      length += glm::distance(corners[i - 1], corners[i]);
    return length;
  }
  if (ag.targetState != DT_CROWDAGENT_TARGET_VALID)
    return glm::distance(V(ag.npos), a.destination_);
  return impl_->PathLength(ag);
}

void NavWorld::PostUpdate(float deltaTime) {
  Impl& w = *impl_;
  if (!w.crowd || deltaTime <= 0) return;

  // Bring the crowd in line with the agents' fields and with objects moved
  // by other code.
  bool growRadius = false;
  for (NavMeshAgent* a : w.agents) {
    if (a->crowdIndex_ < 0 && !w.Rejoin(*a)) continue;
    Transform& t = a->transform();
    if (t.worldVersion() != a->writtenVersion_) {
      const Vec3 p = t.position();
      const dtCrowdAgent& ag = *w.crowd->getAgent(a->crowdIndex_);
      if (glm::distance(p, V(ag.npos)) > 1e-3f) {
        w.Unplace(*a);
        if (!w.Place(*a, p, w.PlacementExtents(*a))) {
          a->writtenVersion_ = t.worldVersion();
          continue;
        }
      } else {
        a->writtenVersion_ = t.worldVersion();
      }
    }
    if (a->radius > w.crowdRadius) growRadius = true;
    if (a->speed != a->appliedSpeed_ || a->acceleration != a->appliedAcceleration_ ||
        a->radius != a->appliedRadius_ || a->height != a->appliedHeight_ ||
        a->avoidance != a->appliedAvoidance_ || a->finalApproach_ != a->appliedFinalApproach_ ||
        a->brakeSpeed_ != a->appliedBrakeSpeed_) {
      const dtCrowdAgentParams params = w.Params(*a);
      w.crowd->updateAgentParameters(a->crowdIndex_, &params);
    }
    if (a->isStopped != a->stoppedApplied_) {
      a->stoppedApplied_ = a->isStopped;
      if (a->isStopped) {
        w.crowd->resetMoveTarget(a->crowdIndex_);
      } else if (a->hasPath()) {
        w.RequestMove(*a);
      }
    }
  }
  if (growRadius) w.RebuildCrowd(static_cast<int>(w.agents.size()), w.MaxRadius());
  if (!w.crowd) return;

  w.crowd->update(deltaTime, nullptr);

  for (NavMeshAgent* a : w.agents) {
    if (a->crowdIndex_ < 0) continue;
    const dtCrowdAgent& ag = *w.crowd->getAgent(a->crowdIndex_);
    if (a->hasPath() && !a->isStopped) w.Steer(*a, ag);
    Transform& t = a->transform();
    t.SetPosition(V(ag.npos));
    if (a->updateRotation) {
      const Vec3 flat(ag.vel[0], 0, ag.vel[2]);
      if (glm::dot(flat, flat) > 1e-6f) {
        t.SetRotation(RotateTowards(t.rotation(), LookRotation(flat), a->angularSpeed * deltaTime));
      }
    }
    a->writtenVersion_ = t.worldVersion();
  }
}

bool NavWorld::SamplePosition(Vec3 position, float maxDistance, Vec3* hit) const {
  Vec3 p;
  if (!impl_->Nearest(position, Vec3(std::max(0.0f, maxDistance)), &p)) return false;
  if (glm::distance(p, position) > maxDistance) return false;
  if (hit) *hit = p;
  return true;
}

NavPathStatus NavWorld::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
  const Impl& w = *impl_;
  corners.clear();
  if (!w.query) return NavPathStatus::Invalid;
  const Vec3 ext(std::max(w.mesh->settings().agentRadius, 0.5f), w.mesh->settings().agentHeight,
                 std::max(w.mesh->settings().agentRadius, 0.5f));
  Vec3 start, end;
  const dtPolyRef startRef = w.Nearest(from, ext, &start);
  dtPolyRef endRef = w.Nearest(to, ext, &end);
  if (!endRef) endRef = w.Nearest(to, Vec3(kFarSearch), &end);
  if (!startRef || !endRef) return NavPathStatus::Invalid;
  std::vector<dtPolyRef> path(kMaxPath);
  int count = 0;
  const dtStatus st = w.query->findPath(startRef, endRef, F(start), F(end), &w.filter, path.data(),
                                        &count, kMaxPath);
  if (dtStatusFailed(st) || count == 0) return NavPathStatus::Invalid;
  const bool partial =
      path[static_cast<std::size_t>(count - 1)] != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
  if (partial) {
    float closest[3];
    w.query->closestPointOnPoly(path[static_cast<std::size_t>(count - 1)], F(end), closest,
                                nullptr);
    end = V(closest);
  }
  std::vector<float> points(kMaxPath * 3);
  int n = 0;
  if (dtStatusFailed(w.query->findStraightPath(F(start), F(end), path.data(), count, points.data(),
                                               nullptr, nullptr, &n, kMaxPath))) {
    return NavPathStatus::Invalid;
  }
  for (int i = 0; i < n; ++i) corners.push_back(V(&points[3 * static_cast<std::size_t>(i)]));
  return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

}  // namespace engine
