#include "game/bot/CarefulBot.hpp"

#include <cmath>
#include <limits>
#include <queue>


#include <glm/geometric.hpp>

namespace game {

namespace {

using engine::Vec3;

constexpr float kFar = std::numeric_limits<float>::infinity();
constexpr float kReach = 0.35f;  // a waypoint is passed this near

// Extra cost of a room, in units of way.
constexpr float kWatchedRoom = 6.0f;
constexpr float kGuardRoom = 10.0f;
constexpr float kBlockedRoom = 40.0f;
constexpr float kPickupDetour = 1.5f;  // hostages before pickups at equal ways
constexpr float kAhead = 0.4f;         // seconds the guards' motion is foreseen

engine::Vec2 Stick(Vec3 direction) {
  return {direction.x, direction.z};
}

Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}

Vec3 Unit(Vec3 v) {
  v.y = 0;
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0);
}

}  // namespace

void CarefulBot::NewLevel() {
  way_.clear();
  cost_.clear();
  previous_.clear();
  blockedUntil_.clear();
  goal_ = Goal::Finish;
  clock_ = waited_ = waitedGoal_ = boldUntil_ = watched_ = unstickUntil_ = 0;
  unstickSide_ = 1;
  sincePlan_ = kFar;
}

void CarefulBot::Costs(const LevelSight& sight, int from) {
  const auto& rooms = sight.rooms();
  cost_.assign(rooms.size(), kFar);
  previous_.assign(rooms.size(), -1);
  blockedUntil_.resize(rooms.size(), 0);
  std::vector<float> penalty(rooms.size(), 0);
  for (std::size_t r = 0; r < rooms.size(); ++r) {
    if (sight.Seen(rooms[r].centre, 0.5f)) penalty[r] += kWatchedRoom;
    for (const auto& g : sight.guards())
      if (glm::distance(g.position, rooms[r].centre) < 1.2f * sight.roomRadius())
        penalty[r] += kGuardRoom;
    if (blockedUntil_[r] > clock_) penalty[r] += kBlockedRoom;
  }
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  cost_[from] = 0;
  open.emplace(0.0f, from);
  while (!open.empty()) {
    const auto [c, r] = open.top();
    open.pop();
    if (c > cost_[r]) continue;
    for (const auto& [n, door] : rooms[r].doors) {
      const float step = glm::distance(rooms[r].centre, rooms[n].centre) + penalty[n];
      if (c + step < cost_[n]) {
        cost_[n] = c + step;
        previous_[n] = r;
        open.emplace(cost_[n], n);
      }
    }
  }
}

std::vector<CarefulBot::Waypoint> CarefulBot::Route(const LevelSight& sight, int from,
                                                    int to) const {
  std::vector<Waypoint> doors;
  for (int r = to; r != from && r >= 0; r = previous_[r]) {
    const int back = previous_[r];
    if (back < 0) return {};
    for (const auto& [n, door] : sight.rooms()[back].doors)
      if (n == r) {
        doors.insert(doors.begin(), Waypoint{door, r});
        break;
      }
  }
  return doors;
}

void CarefulBot::Plan(const LevelSight& sight) {
  const Vec3 p = sight.player();
  const int from = sight.RoomAt(p);
  const Goal before = goal_;
  const Vec3 beforePoint = goalPoint_;
  way_.clear();
  if (from < 0) {  // on the dock: the finish is ahead
    goal_ = Goal::Finish;
    goalPoint_ = sight.finish();
    way_ = {Waypoint{sight.finish()}};
    return;
  }
  Costs(sight, from);
  float best = kFar;
  int bestRoom = -1;
  auto consider = [&](Vec3 point, Goal kind, float bias) {
    const int r = sight.RoomAt(point);
    if (r < 0 || cost_[r] == kFar) return;
    const float c = cost_[r] + glm::distance(point, sight.rooms()[r].centre) + bias;
    if (c < best) {
      best = c;
      bestRoom = r;
      goal_ = kind;
      goalPoint_ = point;
    }
  };
  if (!sight.alarm()) {
    for (const Vec3& h : sight.hostages()) consider(h, Goal::Hostage, 0);
    for (const Vec3& k : sight.pickups()) consider(k, Goal::Pickup, kPickupDetour);
  }
  if (bestRoom >= 0) {
    way_ = Route(sight, from, bestRoom);
    way_.push_back(Waypoint{goalPoint_, bestRoom});
  } else {
    goal_ = Goal::Finish;
    goalPoint_ = sight.finish();
    if (sight.exitRoom() >= 0) way_ = Route(sight, from, sight.exitRoom());
    way_.push_back(Waypoint{sight.exitDoor()});
    way_.push_back(Waypoint{sight.finish()});
  }
  if (goal_ != before || glm::distance(goalPoint_, beforePoint) > 1.0f) waitedGoal_ = 0;
}

void CarefulBot::Avoid(float seconds) {
  if (way_.empty()) return;
  const int r = way_.front().into;
  if (r >= 0 && r < int(blockedUntil_.size())) blockedUntil_[r] = clock_ + seconds;
  sincePlan_ = kFar;
}

Vec3 CarefulBot::Heading(const LevelSight& sight, Vec3 target) const {
  const Vec3 p = sight.player();
  std::vector<Vec3> corners;
  // Off the mesh (the exit's dock): straight on.
  if (sight.Path(p, target, corners) && glm::distance(Flat(corners.back()), Flat(target)) < 0.3f) {
    for (const Vec3& c : corners) {
      const Vec3 d = Unit(c - p);
      if (glm::distance(Flat(c), p) > 0.05f && d != Vec3(0)) return d;
    }
  }
  return Unit(target - p);
}

Vec3 CarefulBot::Escape(const LevelSight& sight, Vec3 wanted, bool bossOnly) const {
  const Vec3 p = sight.player();
  Vec3 best(0);
  float bestScore = -kFar;
  std::vector<Vec3> corners;
  for (int i = 0; i < 16; ++i) {
    const float a = float(i) * (2.0f * engine::kPi / 16.0f);
    const Vec3 d(std::sin(a), 0, std::cos(a));
    const Vec3 q = p + d * 0.8f;
    if (sight.Seen(q, margin, kAhead, bossOnly)) continue;
    // Walkable straight on: the mesh's way there is no longer than the step.
    if (!sight.Path(p, q, corners) || corners.size() > 2) continue;
    if (glm::distance(Flat(corners.back()), q) > 0.1f) continue;
    const float score = glm::dot(d, wanted);
    if (score > bestScore) {
      bestScore = score;
      best = d;
    }
  }
  return best;
}

engine::Vec2 CarefulBot::Steer(const LevelSight& sight, float dt) {
  clock_ += dt;
  const engine::Vec2 want = Want(sight, dt);
  const Vec3 p = sight.player();
  if (clock_ < unstickUntil_) return AlongAxes(Stick(unstick_));
  const bool pushing = want.x != 0 || want.y != 0;
  watched_ += dt;
  if (!pushing) {
    watched_ = 0;
    watchedFrom_ = p;
  } else if (watched_ >= 0.5f) {
    if (glm::distance(p, watchedFrom_) < 0.12f) {
      // Held by something the mesh does not know (a prop, a body): a step
      // aside and a little back, one side then the other.
      const Vec3 w(want.x, 0, want.y);
      unstick_ = Unit(Vec3(-w.z, 0, w.x) * unstickSide_ - w * 0.5f);
      unstickSide_ = -unstickSide_;
      unstickUntil_ = clock_ + 0.35f;
      if (++unsticks_ >= 3) {
        Avoid(10.0f);
        unsticks_ = 0;
      }
    }
    watched_ = 0;
    watchedFrom_ = p;
  }
  return AlongAxes(want);
}

engine::Vec2 CarefulBot::AlongAxes(engine::Vec2 want) {
  const float len = std::hypot(want.x, want.y);
  if (len < 1e-4f) {
    owed_ = {0, 0};
    return {0, 0};
  }
  const engine::Vec2 d = want / len;
  // Near an axis: along it.
  constexpr float kNearAxis = 0.9f;  // cosine of about 25 degrees
  if (std::abs(d.x) >= kNearAxis) return {d.x > 0 ? 1.0f : -1.0f, 0};
  if (std::abs(d.y) >= kNearAxis) return {0, d.y > 0 ? 1.0f : -1.0f};
  // Else a staircase: each frame the axis the way owes most to.
  owed_ += engine::Vec2(std::abs(d.x), std::abs(d.y)) / (std::abs(d.x) + std::abs(d.y));
  if (owed_.x >= owed_.y) {
    owed_.x -= 1;
    return {d.x > 0 ? 1.0f : -1.0f, 0};
  }
  owed_.y -= 1;
  return {0, d.y > 0 ? 1.0f : -1.0f};
}

engine::Vec2 CarefulBot::Want(const LevelSight& sight, float dt) {
  sincePlan_ += dt;
  if (sincePlan_ >= replanEvery || way_.empty()) {
    Plan(sight);
    sincePlan_ = 0;
  }
  const Vec3 p = sight.player();
  while (way_.size() > 1 && glm::distance(p, way_.front().at) < kReach) {
    way_.erase(way_.begin());
    unsticks_ = 0;
  }
  if (way_.empty()) return {0, 0};
  const Vec3 direction = Heading(sight, way_.front().at);
  // Once seen (or made bold by a long wait) only the boss's blows count.
  const bool bossOnly = sight.alarm() || clock_ < boldUntil_;
  if (sight.Seen(p, margin, kAhead, bossOnly)) {
    const Vec3 away = Escape(sight, direction, bossOnly);
    return Stick(away != Vec3(0) ? away : direction);
  }
  const Vec3 ahead = p + direction * lookAhead;
  const bool blocked =
      sight.Seen(p + direction * (0.5f * lookAhead), margin, kAhead, bossOnly) ||
      sight.Seen(ahead, margin, kAhead, bossOnly) ||
      (!bossOnly && !sight.WithinSearch(p, 0) && sight.WithinSearch(ahead, margin));
  if (!blocked) {
    waited_ = 0;
    return Stick(direction);
  }
  waited_ += dt;
  waitedGoal_ += dt;
  if (waited_ > patience) {
    // A way round, if there is one.
    Avoid(1.5f * patience);
    waited_ = 0;
  }
  if (waitedGoal_ > boldAfter) {
    boldUntil_ = clock_ + 3.0f;
    waitedGoal_ = 0;
  }
  return {0, 0};
}

}  // namespace game
