#include "game/bot/CarefulBot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <queue>
#include <string>

#include <glm/geometric.hpp>

namespace game {

namespace {

using engine::Vec3;

using Threats = LevelSight::Threats;

constexpr float kFar = std::numeric_limits<float>::infinity();
constexpr float kReach = 0.35f;  // a waypoint is passed this near

// Extra cost of a room, in units of way.
constexpr float kWatchedRoom = 6.0f;
constexpr float kGuardRoom = 10.0f;
constexpr float kBlockedRoom = 40.0f;
constexpr float kAhead = 0.4f;         // seconds the guards' motion is foreseen

// Pickups: taken when this near (units of way), when the detour to one on
// the way to the goal is this short, or when this near while a guard blocks.
constexpr float kPickupNear = 4.0f;
constexpr float kPickupOnTheWay = 2.5f;
constexpr float kPickupWhenBlocked = 12.0f;
// Power-ups: trusted until this many seconds are left; a guard this near
// (units of mesh way) is hunted; the bot's pace on a straight way (the
// staircase of its stick is slower than a run); half its body's width.
constexpr float kPowerSpare = 0.75f;
constexpr float kHideSpare = 2.0f;
constexpr float kHuntReach = 5.0f;
constexpr float kStraightPace = 2.2f;
constexpr float kBodyHalfWidth = 0.35f;
// Kept from the boss when passing it: its smash's reach and a step.
constexpr float kBossBerth = 3.0f;
// A step that frees a body held fast: its time, and the floor it needs
// ahead and either side (narrow, for docks and doorways).
constexpr float kUnstickTime = 0.35f;
constexpr float kUnstickReach = 0.8f;
constexpr float kUnstickHalfWidth = 0.2f;
constexpr float kUnstickLook = 0.5f;  // floor kept ahead while it lasts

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
  noStraightUntil_ = 0;
  powers_ = Powers{};
  unstickSide_ = 1;
  sincePlan_ = kFar;
}

void CarefulBot::Costs(const LevelSight& sight, int from) {
  const auto& rooms = sight.rooms();
  cost_.assign(rooms.size(), kFar);
  previous_.assign(rooms.size(), -1);
  blockedUntil_.resize(rooms.size(), 0);
  std::vector<float> penalty(rooms.size(), 0);
  // A power-up may make the guards' fans or the guards themselves harmless.
  const bool fans = !(powers_.unseen || powers_.hunts || powers_.fansBlind);
  const bool guards = !(powers_.unseen || powers_.hunts);
  for (std::size_t r = 0; r < rooms.size(); ++r) {
    if (fans && sight.Seen(rooms[r].centre, 0.5f)) penalty[r] += kWatchedRoom;
    for (const auto& g : sight.guards())
      if (guards && glm::distance(g.position, rooms[r].centre) < 1.2f * sight.roomRadius())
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

CarefulBot::Powers CarefulBot::PowersOf(const LevelSight& sight) {
  Powers p;
  if (sight.powerUpLeft() < kPowerSpare) return p;
  const std::string& name = sight.powerUp();
  // Gloves that break walls (they knock guards down too, but reach less far
  // than a guard's nearness: the guard leaps first); a water jet that
  // reaches a guard from beyond it; a ghost no guard or hostage notices and
  // no wall stops; a see-through skin the fans miss; a disguise that fools a
  // fan while it stands still.
  p.straight = name == "Smasher" || name == "Phantom";
  p.hunts = name == "SuperSoaker";
  // Hidden ones leave the guards' way in time: they show again at the end.
  const bool hidden = sight.powerUpLeft() > kHideSpare;
  p.unseen = hidden && name == "Phantom";
  p.fansBlind = hidden && name == "Chameleon";
  p.stillHidden = name == "Shapeshifter";
  return p;
}

Threats CarefulBot::Watching(const LevelSight& sight) const {
  // Once seen (or made bold by a long wait) only the boss's blows count.
  if (sight.alarm() || clock_ < boldUntil_ || powers_.unseen || powers_.hunts) return Threats::Boss;
  return powers_.fansBlind ? Threats::Nearness : Threats::All;
}

bool CarefulBot::StraightWay(const LevelSight& sight, Vec3 to) const {
  if (!powers_.straight || clock_ < noStraightUntil_) return false;
  const float length = glm::distance(sight.player(), Flat(to));
  return length / kStraightPace < sight.powerUpLeft() - kPowerSpare &&
         sight.FloorAlong(sight.player(), to, kBodyHalfWidth);
}

CarefulBot::Choice CarefulBot::Reach(const LevelSight& sight, Vec3 point, Goal kind) const {
  Choice c{kind, point, sight.RoomAt(point)};
  if (c.room < 0) return c;
  if (cost_[c.room] < kFar)
    c.cost = cost_[c.room] + glm::distance(point, sight.rooms()[c.room].centre);
  const float straight = glm::distance(sight.player(), point);
  if (straight < c.cost && StraightWay(sight, point)) {
    c.cost = straight;
    c.straight = true;
  }
  return c;
}

CarefulBot::Choice CarefulBot::Choose(const LevelSight& sight) const {
  const Vec3 p = sight.player();
  Choice best;
  if (powers_.hunts) {
    std::vector<Vec3> corners;
    for (const auto& g : sight.guards()) {
      if (g.boss) continue;
      Choice c = Reach(sight, g.position, Goal::Guard);
      if (!c.straight) {
        // Along the mesh, whatever the rooms cost.
        if (!sight.Path(p, g.position, corners)) continue;
        c.cost = glm::distance(p, corners.front()) + PathLength(corners);
      }
      if (c.cost < std::min(best.cost, kHuntReach) &&
          c.cost / kStraightPace < sight.powerUpLeft() - kPowerSpare)
        best = c;
    }
    if (best.room >= 0) return best;
  }
  // Hostages notice neither a ghost nor anyone once the alarm is up.
  if (!sight.alarm() && !powers_.unseen)
    for (const Vec3& h : sight.hostages())
      if (Choice c = Reach(sight, h, Goal::Hostage); c.cost < best.cost) best = c;
  if (best.room < 0) {
    // The finish, by the exit room.
    if (sight.exitRoom() < 0) return best;
    best = Reach(sight, sight.rooms()[sight.exitRoom()].centre, Goal::Finish);
    best.point = sight.finish();
    best.cost += glm::distance(sight.rooms()[sight.exitRoom()].centre, sight.finish());
  }
  // A pickup is refused while a power-up lasts.
  if (sight.alarm() || !sight.powerUp().empty()) return best;
  const bool blocked = waitedGoal_ > 1.0f;
  Choice pickup;
  for (const Vec3& k : sight.pickups()) {
    const Choice c = Reach(sight, k, Goal::Pickup);
    const bool worth = c.cost < kPickupNear ||
                       c.cost + glm::distance(k, best.point) < best.cost + kPickupOnTheWay ||
                       (blocked && c.cost < kPickupWhenBlocked);
    if (worth && c.cost < pickup.cost) pickup = c;
  }
  return pickup.room >= 0 ? pickup : best;
}

void CarefulBot::Plan(const LevelSight& sight) {
  const Vec3 p = sight.player();
  const int from = sight.RoomAt(p);
  const Goal before = goal_;
  const Vec3 beforePoint = goalPoint_;
  way_.clear();
  goal_ = Goal::Finish;
  goalPoint_ = sight.finish();
  if (from < 0) {  // on the dock or in the boss's arena: the finish is ahead
    if (const auto pass = PastTheBoss(sight)) way_.push_back(Waypoint{*pass});
    way_.push_back(Waypoint{sight.finish()});
    return;
  }
  Costs(sight, from);
  const Choice c = Choose(sight);
  if (c.kind != Goal::Finish && c.room >= 0) {
    goal_ = c.kind;
    goalPoint_ = c.point;
    if (!c.straight) way_ = Route(sight, from, c.room);
    way_.push_back(Waypoint{c.point, c.room, c.straight});
  } else {
    const int exit = sight.exitRoom();
    if (c.straight)
      way_.push_back(Waypoint{sight.rooms()[exit].centre, exit, true});
    else if (exit >= 0)
      way_ = Route(sight, from, exit);
    way_.push_back(Waypoint{sight.exitDoor()});
    way_.push_back(Waypoint{sight.finish()});
  }
  if (goal_ != before || glm::distance(goalPoint_, beforePoint) > 1.0f) waitedGoal_ = 0;
}

std::optional<Vec3> CarefulBot::PastTheBoss(const LevelSight& sight) const {
  // Its smash reaches all round it as it wakes: the straight way to the
  // finish keeps that far from it, on the side with floor.
  if (!sight.boss()) return std::nullopt;
  const Vec3 p = sight.player(), boss = *sight.boss();
  const Vec3 d = Unit(sight.finish() - p);
  const float along = glm::dot(boss - p, d);
  const Vec3 off = boss - p - d * along;
  if (along <= 0 || glm::length(off) >= kBossBerth) return std::nullopt;
  Vec3 side = glm::length(off) > 1e-3f ? -Unit(off) : Vec3(-d.z, 0, d.x);
  for (int tries = 0; tries < 2; ++tries, side = -side) {
    const Vec3 pass = boss + side * kBossBerth;
    if (sight.FloorAlong(p, pass, kBodyHalfWidth)) return pass;
  }
  return std::nullopt;
}

void CarefulBot::Avoid(float seconds) {
  if (way_.empty()) return;
  const int r = way_.front().into;
  if (r >= 0 && r < int(blockedUntil_.size())) blockedUntil_[r] = clock_ + seconds;
  sincePlan_ = kFar;
}

Vec3 CarefulBot::Heading(const LevelSight& sight, const Waypoint& waypoint) const {
  const Vec3 p = sight.player();
  const Vec3 target = waypoint.at;
  if (waypoint.straight) return Unit(target - p);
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

Vec3 CarefulBot::Escape(const LevelSight& sight, Vec3 wanted, Threats threats) const {
  const Vec3 p = sight.player();
  Vec3 best(0);
  float bestScore = -kFar;
  std::vector<Vec3> corners;
  for (int i = 0; i < 16; ++i) {
    const float a = float(i) * (2.0f * engine::kPi / 16.0f);
    const Vec3 d(std::sin(a), 0, std::cos(a));
    const Vec3 q = p + d * 0.8f;
    if (sight.Seen(q, margin, kAhead, threats)) continue;
    // Walkable straight on: the mesh's way there is no longer than the step;
    // off the mesh (the boss's arena, a dock), floor all the way.
    if (sight.Path(p, q, corners)) {
      if (corners.size() > 2 || glm::distance(Flat(corners.back()), q) > 0.1f) continue;
    } else if (!sight.FloorAlong(p, q, kBodyHalfWidth)) {
      continue;
    }
    const float score = glm::dot(d, wanted);
    if (score > bestScore) {
      bestScore = score;
      best = d;
    }
  }
  return best;
}

Vec3 CarefulBot::UnstickStep(const LevelSight& sight, Vec3 want) {
  // Held by something the mesh does not know (a prop, a body, a wall that
  // stood): a step aside and a little back, one side then the other, else
  // straight back; never off the floor, where the water or a broken wall is.
  const Vec3 p = sight.player();
  const Vec3 w = Unit(want);
  unstickSide_ = -unstickSide_;
  for (const float side : {unstickSide_, -unstickSide_, 0.0f}) {
    const Vec3 d = Unit(Vec3(-w.z, 0, w.x) * side - w * (side != 0 ? 0.5f : 1.0f));
    if (sight.FloorAlong(p, p + d * kUnstickReach, kUnstickHalfWidth)) return d;
  }
  return Vec3(0);
}

engine::Vec2 CarefulBot::Steer(const LevelSight& sight, float dt) {
  clock_ += dt;
  powers_ = PowersOf(sight);
  const engine::Vec2 want = Want(sight, dt);
  const Vec3 p = sight.player();
  if (clock_ < unstickUntil_) {
    // The step ends early where the floor does.
    if (sight.FloorAlong(p, p + unstick_ * kUnstickLook, kUnstickHalfWidth))
      return AlongAxes(Stick(unstick_));
    unstickUntil_ = 0;
  }
  const bool pushing = want.x != 0 || want.y != 0;
  watched_ += dt;
  if (!pushing) {
    watched_ = 0;
    watchedFrom_ = p;
  } else if (watched_ >= 0.5f) {
    if (glm::distance(p, watchedFrom_) < 0.12f) {
      unstick_ = UnstickStep(sight, Vec3(want.x, 0, want.y));
      unstickUntil_ = clock_ + kUnstickTime;
      if (++unsticks_ >= 3) {
        // Held on a straight way: the walls stand after all.
        if (!way_.empty() && way_.front().straight) noStraightUntil_ = clock_ + 10.0f;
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
  const Vec3 direction = Heading(sight, way_.front());
  const Threats threats = Watching(sight);
  if (sight.Seen(p, margin, kAhead, threats)) {
    // In a fan that cannot see it standing: it stands.
    if (powers_.stillHidden && threats == Threats::All &&
        !sight.Seen(p, margin, kAhead, Threats::Nearness))
      return {0, 0};
    const Vec3 away = Escape(sight, direction, threats);
    return Stick(away != Vec3(0) ? away : direction);
  }
  const Vec3 ahead = p + direction * lookAhead;
  const bool blocked =
      sight.Seen(p + direction * (0.5f * lookAhead), margin, kAhead, threats) ||
      sight.Seen(ahead, margin, kAhead, threats) ||
      (threats == Threats::All && !sight.WithinSearch(p, 0) && sight.WithinSearch(ahead, margin));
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
