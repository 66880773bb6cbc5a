/*
 * Turns a populated level into a flat, top-down picture that bots can question. Read gathers
 * references to the rooms, guards, hostages and pickups once; Refresh then turns them into plain
 * positions and guard sightings for the current frame. Seen, WithinSearch and RoomAt judge points
 * against those copies, while wall, floor and path questions go to the scene's physics and
 * navigation. Read must have succeeded first, and Refresh has to run every frame, since a guard's
 * speed, turning, tracking and mobility are built up from one sighting to the next.
 */
#include "game/bot/LevelSight.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/nav/NavWorld.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "game/data/MazeData.hpp"
#include "game/level/Level.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Grid.hpp"
#include "game/maze/Side.hpp"
#include "game/maze/Tile.hpp"
#include "game/npc/AICombatController.hpp"
#include "game/npc/BossController.hpp"
#include "game/npc/EnemyMovementController.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PowerUpManager.hpp"

namespace game {

namespace {

using engine::Vec3;

constexpr float kNear = 1.5f;       // guards notice nearer than this, fan or not
constexpr float kBodyReach = 0.6f;  // beyond a fan's drawn end
constexpr float kSightReach = 25.0f;  // a tracking guard's
// The boss's strikes as a player learns them: the forward strike's length
// and half its width's angle, the smash's radius, with a step to spare.
constexpr float kBossStrikeReach = 4.2f;
// At the full reach of 4.2 units, 22 degrees spans about 1.7 units either side of the boss's
// forward line.
constexpr float kBossStrikeHalfAngle = 22.0f;
constexpr float kBossSmashReach = 2.3f;

Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}

bool Live(const engine::GameObject* o) {
  return o && o->activeInHierarchy();
}

// The first active collider tagged `tag` under `root`.
engine::GameObject* Tagged(engine::GameObject& root, std::string_view tag) {
  std::vector<engine::Collider*> colliders;
  root.GetComponentsInChildren<engine::Collider>(colliders);
  for (engine::Collider* c : colliders)
    if (c->gameObject().CompareTag(tag)) return &c->gameObject();
  return nullptr;
}

}  // namespace

// Empty and single-corner ways have length 0, since the sum starts at the second corner.
float PathLength(const std::vector<Vec3>& corners) {
  float length = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  return length;
}

// Can be called again until it succeeds: a false return comes before any member is written.
bool LevelSight::Read(engine::Scene& scene) {
  // The generated maze's level, or the hand-made arena's.
  LevelRules* rules = LevelRules::current.get();
  if (!rules || !rules->populated()) return false;
  auto* maze = dynamic_cast<LevelController*>(rules);
  auto* arena = dynamic_cast<Level*>(rules);
  std::vector<const Tile*> tiles;
  const std::vector<engine::Ref<HostageMovementController>>* hostages = nullptr;
  engine::Ref<PlayerController> player;
  float radius = 0.5f * Grid::kRoomWidth;
  if (maze && maze->_grid) {
    for (const auto& ref : maze->_grid->allTiles.all()) tiles.push_back(ref.get());
    hostages = &maze->_npcs;
    player = maze->player;
    // The floor of 0.5 keeps RoomAt's search distance above zero even for a grid with a tiny or
    // zero width.
    radius = std::max(0.5f * maze->_grid->w, 0.5f);
  } else if (arena) {
    for (const TileList* list : {&arena->_borderTiles, &arena->_possibleEntranceTiles,
                                 &arena->_possibleExitTiIles, &arena->_arenaTiles})
      for (const auto& ref : *list) tiles.push_back(ref.get());
    hostages = &arena->_npcs;
    player = arena->_player;
  }
  // The last way to fail. So far everything sits in locals, so an earlier picture survives a
  // failed read. The check also guards the dereference of hostages below, because the player is
  // only set in the branches that set hostages too.
  if (!player) return false;
  const Tile* exit = rules->Exit();
  *this = LevelSight{};
  maze_ = maze;
  arena_ = arena;
  player_ = player;
  roomRadius_ = radius;
  // The list itself is copied, so hostages added to the level later do not appear until the next
  // Read.
  hostageRefs_ = *hostages;
  scene_ = &scene;
  if (const PlayerController* p = player_.get()) powerUps_ = p->GetComponent<PowerUpManager>();
  // The content stores layer numbers, while ray casts take one bit per layer: layer 8 becomes the
  // mask 256.
  wallMask_ = 1u << DefaultMazeContent().settings.wallLayer;
  floorMask_ = 1u << DefaultMazeContent().settings.floorLayer;
  // Needs scene_ to be set already: its door test goes through Path, which fails without a scene
  // and would leave the rooms with no doors. RoomAt further down in turn needs the rooms and
  // roomRadius_.
  ReadRooms(tiles);

  for (auto* move : scene.FindObjectsOfType<EnemyMovementController>()) {
    GuardRef g;
    g.body = move->gameObject();
    g.combat = move->GetComponent<AICombatController>();
    // A guard without this child keeps a range of 0 in Refresh, so only its nearness can give the
    // player away.
    if (engine::Transform* fan = move->transform().Find("VisionCone")) g.fan = fan->gameObject();
    guardRefs_.push_back(std::move(g));
  }
  for (auto* boss : scene.FindObjectsOfType<BossController>()) {
    GuardRef g;
    g.body = boss->gameObject();
    g.boss = boss;
    guardRefs_.push_back(std::move(g));
  }
  for (auto* c : scene.FindObjectsOfType<engine::Collider>())
    if (c->gameObject().CompareTag("PowerUp")) pickupRefs_.emplace_back(c->gameObject());

  // The exit tile's own tagged collider is preferred; an object found by name in the scene is the
  // fallback. With neither, finish_ stays at the origin.
  engine::GameObject* finish = exit ? Tagged(exit->gameObject(), "Finish") : nullptr;
  if (!finish) finish = scene.Find("Finish");
  if (finish) finish_ = Flat(finish->transform().position());
  if (exit) {
    exitRoom_ = RoomAt(exit->transform().position());
    if (const Side* door = exit->side(1)) exitDoor_ = Flat(door->transform().position());
  }
  // Fills the per-frame lists at once, so the picture is usable as soon as Read returns true. It
  // comes last because it walks the references gathered above.
  Refresh();
  return true;
}

// Works in two passes, because a door can lead to a tile that comes later in the list: the first
// pass numbers the active tiles by coordinates, the second links neighbours. tiles_ and rooms_
// grow together, so one index serves both.
void LevelSight::ReadRooms(const std::vector<const Tile*>& tiles) {
  std::map<std::pair<int, int>, int> index;  // (column, row)
  for (const Tile* t : tiles) {
    if (!t || !t->gameObject().activeInHierarchy()) continue;
    index[{int(t->coord.x), int(t->coord.y)}] = int(tiles_.size());
    tiles_.push_back(t);
    rooms_.push_back(Room{Flat(t->transform().position()), {}});
  }
  for (std::size_t r = 0; r < tiles_.size(); ++r) {
    const Tile& t = *tiles_[r];
    for (int k = 0; k < 6; ++k) {
      int dx = 0, dy = 0;
      Grid::FindNeighbourCoordinates(t, k, dx, dy);
      const auto it = index.find({int(t.coord.x) + dx, int(t.coord.y) + dy});
      if (it == index.end()) continue;
      const Tile* n = tiles_[std::size_t(it->second)];
      const Side* mine = t.side(k);
      // Sides are numbered round the tile, so the neighbour's facing side is three further on:
      // side 1 meets side 4, and side 5 meets side 2.
      const Side* theirs = n->side((k + 3) % 6);
      // The door wins the merge of the two rooms' sides.
      if (!(mine && mine->IsDoor()) && !(theirs && theirs->IsDoor())) continue;
      const Vec3 middle = Flat(mine ? mine->transform().position()
                                    : 0.5f * (rooms_[r].centre + rooms_[it->second].centre));
      // The walkable mesh has the last word: straight through the door.
      std::vector<Vec3> corners;
      const Vec3 there = rooms_[it->second].centre;
      // Path also accepts a way that stops short, hence the check that its last corner lies within
      // 0.2 of the far centre. The length limit rejects detours through other rooms: for centres 4
      // units apart the way may be at most 5.2.
      if (!Path(rooms_[r].centre, there, corners) ||
          glm::distance(Flat(corners.back()), there) > 0.2f ||
          PathLength(corners) > 1.3f * glm::distance(rooms_[r].centre, there))
        continue;
      rooms_[r].doors.emplace_back(it->second, middle);
    }
  }
}

void LevelSight::Refresh() {
  if (PlayerController* p = player_.get()) playerPosition_ = Flat(p->transform().position());
  if (const LevelController* level = maze_.get()) alarm_ = level->_playerDetected;
  if (const Level* level = arena_.get()) alarm_ = level->_playerDetected;
  const PowerUp* power = nullptr;
  if (const PowerUpManager* m = powerUps_.get()) power = m->_currentPowerUp;
  powerUp_ = power ? power->powerUpName : std::string();
  powerUpLeft_ = power ? powerUps_->poweredUpTimer() : 0.0f;
  // Speeds are divided by this, so a frame with zero delta time must not reach them as 0.
  const float dt = std::max(engine::Time::deltaTime(), 1e-4f);
  guardsNow_.clear();
  bossAt_.reset();
  for (GuardRef& g : guardRefs_) {
    const engine::GameObject* body = g.body.get();
    const AICombatController* combat = g.combat.get();
    if (!Live(body) || (combat && combat->isDead)) continue;
    // A dormant boss strikes nobody, but it wakes as the player comes.
    const BossController* boss = g.boss.get();
    // Recorded before the dormant check, so boss() reports a sleeping boss although guardsNow_
    // leaves it out.
    if (boss) bossAt_ = Flat(body->transform().position());
    if (boss && !boss->isActivated) continue;
    Guard seen;
    seen.position = Flat(body->transform().position());
    seen.forward = Flat(body->transform().forward());
    if (boss) {
      seen.boss = true;
      seen.range = kBossStrikeReach;
      seen.halfAngle = kBossStrikeHalfAngle;
      seen.near = kBossSmashReach;
    } else if (const engine::GameObject* fan = g.fan.get(); Live(fan)) {
      const Vec3 s = fan->transform().lossyScale();
      seen.range = std::abs(s.z);
      // The fan's scale gives its shape: z is its length and x its half width at the far end. A
      // scale of x 3 and z 6 gives a range of 6 and a half angle of about 26.6 degrees.
      seen.halfAngle = std::atan2(std::abs(s.x), std::max(std::abs(s.z), 1e-4f)) * engine::kRad2Deg;
      seen.forward = Flat(fan->transform().forward());
    }
    const float len = glm::length(seen.forward);
    // SeenBy takes the cosine straight from a dot product, so forward must have length 1; a vector
    // with no flat part falls back to +z.
    seen.forward = len > 1e-4f ? seen.forward / len : Vec3(0, 0, 1);
    // The first sighting has nothing to compare with, so velocity and turn rate stay 0 until the
    // second.
    if (g.seen) {
      // Smoothed over a few frames, as an eye follows a motion.
      const Vec3 v = (seen.position - g.last.position) / dt;
      const Vec3 a = g.last.forward, b = seen.forward;
      // The signed angle from the old forward to the new one, positive from +z toward +x: turning
      // from (0,0,1) to (1,0,0) gives +90 degrees. Seen relies on the same sign when it turns the
      // guard ahead.
      const float turn =
          std::atan2(a.z * b.x - a.x * b.z, glm::dot(a, b)) * engine::kRad2Deg / dt;
      // A guard that sets off at a steady 2 units per second reads 0.6 after the first step, 1.02
      // after the next, and so on towards 2.
      seen.velocity = 0.7f * g.last.velocity + 0.3f * v;
      seen.turnRate = 0.7f * g.last.turnRate + 0.3f * turn;
    }
    // No guard searches out a ghost.
    seen.tracking = !boss && (g.last.tracking || (seen.range > 0 && powerUp_ != "Phantom" &&
                                                  glm::distance(seen.position, playerPosition_) <
                                                      seen.range + kBodyReach));
    // Like tracking, this never goes back to false: a guard that walked once stays unpredictable
    // while it pauses.
    seen.mobile = g.last.mobile || glm::length(seen.velocity) > 0.3f ||
                  std::abs(seen.turnRate) > 90.0f;
    // Saved after the flags are settled, because the next frame reads tracking and mobile back
    // from here.
    g.last = seen;
    g.seen = true;
    guardsNow_.push_back(seen);
  }
  hostagesNow_.clear();
  for (const auto& ref : hostageRefs_) {
    const HostageMovementController* h = ref.get();
    if (h && !h->isFree() && Live(&h->gameObject()))
      hostagesNow_.push_back(Flat(h->transform().position()));
  }
  pickupsNow_.clear();
  for (const auto& ref : pickupRefs_)
    if (const engine::GameObject* o = ref.get(); Live(o))
      pickupsNow_.push_back(Flat(o->transform().position()));
}

int LevelSight::RoomAt(Vec3 p) const {
  int best = -1;
  // Points farther than 1.3 radii from every centre belong to no room. A regular six-sided room
  // has its corners at about 1.155 radii, so they still count as inside.
  float bestDistance = 1.3f * roomRadius_;
  for (std::size_t r = 0; r < rooms_.size(); ++r) {
    const float d = glm::distance(Flat(p), rooms_[r].centre);
    if (d < bestDistance) {
      bestDistance = d;
      best = int(r);
    }
  }
  return best;
}

bool LevelSight::WallBetween(Vec3 a, Vec3 b) const {
  if (!scene_) return false;
  // The stored positions lie at height 0; the ray runs one unit higher.
  const Vec3 from = a + Vec3(0, 1, 0), to = b + Vec3(0, 1, 0);
  const float length = glm::distance(from, to);
  // Points this close leave no usable direction to divide out, and count as having no wall between
  // them.
  if (length < 1e-3f) return false;
  auto& physics = scene_->GetSystem<engine::PhysicsWorld>();
  return physics.Raycast(from, (to - from) / length, length, wallMask_).has_value();
}

// Tests one pose of a guard, given by at and forward rather than by g, so that Seen can pass a
// predicted pose. The checks run from the nearest threat outward.
bool LevelSight::SeenBy(const Guard& g, Vec3 at, Vec3 forward, Vec3 p, float margin,
                        Threats threats) const {
  const Vec3 to = p - at;
  const float d = glm::length(to);
  // The boss strikes what comes within its smash or stands before it.
  if (g.boss) {
    // No wall test is made for the boss, and this branch comes before the Nearness check, so its
    // blows count under every kind of threat.
    if (d < g.near + margin) return true;
    if (d > g.range + margin) return false;
    const float angle = std::acos(std::clamp(glm::dot(to / d, forward), -1.0f, 1.0f));
    // The margin widens the angle too: 0.5 units adds 6 degrees, turning 22 into 28.
    return angle * engine::kRad2Deg < g.halfAngle + 12.0f * margin;
  }
  // Too near to pass unnoticed, fan or not.
  if (d < kNear + margin) return !WallBetween(at, p);
  // Nothing below applies to a player the fans cannot make out.
  if (threats == Threats::Nearness) return false;
  // The fan's length is measured to the guard's body; it reaches the
  // player's body, not its middle.
  const float reach = g.tracking ? kSightReach : g.range + kBodyReach;
  // For a fan of length 5 the reach is 5.6 plus the margin, or 25 plus the margin once the guard
  // tracks.
  if (g.range <= 0 || d > reach + margin) return false;
  // A walking guard turns where it goes: near it, any clear line is seen.
  if (g.mobile && d < g.range + kBodyReach + margin + (g.tracking ? 2.0f : 0.0f))
    return !WallBetween(at, p);
  // Rounding can push the cosine just past 1, where acos has no value, hence the clamp.
  const float cosine = glm::dot(to / d, forward);
  const float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f)) * engine::kRad2Deg;
  if (angle > g.halfAngle + 12.0f * margin) return false;
  return !WallBetween(at, p);
}

// Checks each guard where it stands, then once more at the pose it would have after the given
// time. Moments in between are not sampled, and an ahead of 0 or less skips the second check.
bool LevelSight::Seen(Vec3 p, float margin, float ahead, Threats threats) const {
  p = Flat(p);
  for (const Guard& g : guardsNow_) {
    if (threats == Threats::Boss && !g.boss) continue;
    if (SeenBy(g, g.position, g.forward, p, margin, threats)) return true;
    if (ahead <= 0) continue;
    const float turn = g.turnRate * ahead * engine::kDeg2Rad;
    const float c = std::cos(turn), s = std::sin(turn);
    // A positive turn is clockwise seen from above: from +z toward +x.
    const Vec3 forward(g.forward.x * c + g.forward.z * s, 0, g.forward.z * c - g.forward.x * s);
    if (SeenBy(g, g.position + g.velocity * ahead, forward, p, margin, threats)) return true;
  }
  return false;
}

// Mirrors the distance test by which Refresh marks a guard as tracking, widened by the margin, so
// a bot can stay clear before the mark is made.
bool LevelSight::WithinSearch(Vec3 p, float margin) const {
  p = Flat(p);
  for (const Guard& g : guardsNow_)
    if (!g.boss && !g.tracking && g.range > 0 && glm::distance(g.position, p) < g.range + kBodyReach + margin)
      return true;
  return false;
}

// Casts short rays down along three parallel lines, the middle and both edges, and fails at the
// first gap. When both ends coincide the direction is zero, so all three rays test the same point.
bool LevelSight::FloorAlong(Vec3 from, Vec3 to, float halfWidth) const {
  if (!scene_) return false;
  auto& physics = scene_->GetSystem<engine::PhysicsWorld>();
  from = Flat(from);
  to = Flat(to);
  const float length = glm::distance(from, to);
  const Vec3 along = length > 1e-4f ? (to - from) / length : Vec3(0);
  const Vec3 side(-along.z, 0, along.x);
  constexpr float kStep = 0.25f;
  // The step is capped at the length so that the end point itself is tested: a way of 0.6 is
  // probed at 0, 0.25, 0.5 and 0.6.
  for (float s = 0;; s = std::min(s + kStep, length)) {
    for (const float w : {-halfWidth, 0.0f, halfWidth}) {
      const Vec3 above = from + along * s + side * w + Vec3(0, 1, 0);
      if (!physics.Raycast(above, Vec3(0, -1, 0), 2.0f, floorMask_)) return false;
    }
    if (s >= length) return true;
  }
}

bool LevelSight::Path(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
  corners.clear();
  if (!scene_) return false;
  const auto status = scene_->GetSystem<engine::NavWorld>().CalculatePath(from, to, corners);
  // A partial way passes as well, so callers who need to arrive must compare the last corner with
  // their goal.
  return status != engine::NavPathStatus::Invalid && !corners.empty();
}

}  // namespace game
