/*
 * Builds the level's JSON by reopening the text MazeToJson returns and appending three fields to
 * it. Entities turns each game object it is given into a record at once, so the order of the Add
 * calls is the order in the output: tagged scene roots first, then the props of each tile. An
 * object added without a tile gets the one RoomUnder finds.
 */
#include "app/launcher/LevelExport.hpp"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "app/maze/MazeExport.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Grid.hpp"
#include "game/maze/Tile.hpp"
#include "game/npc/HostageMovementController.hpp"

namespace game {

namespace {

using nlohmann::json;
using Ordered = nlohmann::ordered_json;  // keys in the order written

// The room whose centre is nearest `p` on the ground, if `p` lies within a
// room's corner radius of it.
const Tile* RoomUnder(const Grid& grid, engine::Vec3 p) {
  const Tile* best = nullptr;
  // With no live tile this stays infinite, fails the test at the end and gives null.
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const auto& ref : grid.allTiles.all()) {
    const Tile* t = ref.get();
    if (!t) continue;
    const engine::Vec3 c = t->transform().position();
    const float d = std::hypot(c.x - p.x, c.z - p.z);
    // Strictly less, so of two rooms equally far away the earlier in the grid wins.
    if (d < bestDistance) {
      best = t;
      bestDistance = d;
    }
  }
  // With grid.h at 4, a point 2.0 from the nearest centre is in the room and one at 2.1 is in
  // none.
  return bestDistance <= 0.5f * grid.h ? best : nullptr;
}

class Entities {
 public:
  explicit Entities(const Grid& grid) : grid_(grid) {}

  // `tile` none: the room under the object.
  void Add(const char* kind, const engine::GameObject& o, const Tile* tile = nullptr) {
    const engine::Vec3 p = o.transform().position();
    if (!tile) tile = RoomUnder(grid_, p);
    Ordered e = Ordered::object();
    e["kind"] = kind;
    e["template"] = o.name();
    e["tile"] = tile ? Ordered::array({int(tile->coord.x), int(tile->coord.y)}) : Ordered();
    e["position"] = Ordered::array({p.x, p.y, p.z});
    e["active"] = o.activeInHierarchy();
    list_.push_back(std::move(e));
  }
  const Ordered& list() const { return list_; }

 private:
  // Held by reference: the grid must outlive this object.
  const Grid& grid_;
  Ordered list_ = Ordered::array();
};

// What a scene root placed by the level is, or none.
const char* KindOf(const engine::GameObject& o) {
  if (o.CompareTag("Player")) return "player";
  // Both kinds carry the NPC tag; only the component tells them apart, so an NPC without it counts
  // as a guard.
  if (o.CompareTag("NPC")) return o.GetComponent<HostageMovementController>() ? "hostage" : "guard";
  if (o.CompareTag("PowerUp")) return "pickup";
  return nullptr;
}

void AddCharactersAndPickups(Entities& out, const LevelController& level) {
  const engine::GameObject* arrow = level._exitArrow.get();
  const engine::Transform* arrowParent = arrow ? arrow->transform().parent() : nullptr;
  for (const engine::Transform* root : level.scene().roots()) {
    const engine::GameObject& o = root->gameObject();
    if (o.destroying()) continue;
    const char* kind = KindOf(o);
    if (!kind) continue;
    out.Add(kind, o);
    // The arrow is found through its direct parent, not as a root: it is listed right after that
    // parent, and left out if the parent is not a listed root.
    if (arrowParent && &arrowParent->gameObject() == &o) out.Add("exitArrow", *arrow);
  }
}

void AddProps(Entities& out, const Grid& grid) {
  for (const auto& ref : grid.allTiles.all()) {
    const Tile* t = ref.get();
    if (!t || !t->_propHolder) continue;
    const engine::Transform& holder = t->_propHolder->transform();
    for (int i = 0; i < holder.childCount(); ++i) {
      const engine::GameObject& prop = holder.GetChild(i).gameObject();
      // The owning tile is passed in, so a prop near or over a room's edge is still listed under
      // the room that holds it.
      if (!prop.destroying()) out.Add("prop", prop, t);
    }
  }
}

}  // namespace

std::string LevelToJson(const Grid& grid, const LevelController& level, int levelNumber,
                        const std::string& settingsName, std::uint64_t seed) {
  std::string out = MazeToJson(grid, level, seed);
  // The maze's object stays as it is; the level's fields close it instead.
  out.resize(out.size() - 2);  // "}\n"
  Entities entities(grid);
  AddCharactersAndPickups(entities, level);
  AddProps(entities, grid);
  // Each piece brings its own leading comma, which works because the maze's object already has
  // fields: `"tiles":[]` is followed by `,"level":3`. dump() supplies the quotes and escapes for
  // the settings name.
  out += ",\"level\":" + json(levelNumber).dump();
  out += ",\"settings\":" + json(settingsName).dump();
  out += ",\"entities\":" + entities.list().dump();
  out += "}\n";
  return out;
}

}  // namespace game
