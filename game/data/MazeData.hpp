// Designer data of the maze: the room template's values (data/maze/maze.json)
// and the colour schemes (data/colors/maze.json). Loaded once and validated:
// a missing or wrong field throws a DataError naming the file, the field and
// what was expected.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/DataReader.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Material.hpp"
#include "game/data/AssetFolder.hpp"
#include "game/data/ColorSchemes.hpp"

namespace game {

using DataError = engine::DataError;

// The templates a room can carry as an add-on, which the maze registers from
// this content (so they are checked by name at load, before they exist).
inline constexpr const char* kRoomAddons[] = {"MazeEntrance", "MazeExit", "BossArena"};

struct MazeSettings {
  float chanceOfErasingTile = 0;  // per visit of a rim room, 0..1

  // Floor: its top is at y = 0; units.
  float floorThickness = 0;
  std::string floorTag;
  int floorLayer = 0;
  // Walls, centred on the shared edge.
  float wallLength = 0;
  float wallHeight = 0;
  float wallThickness = 0;
  int wallLayer = 0;
  // Doors.
  float doorGap = 0;  // walkable width between the frame's posts
  float doorLeafThickness = 0;
  engine::Vec3 doorTriggerSize{0};
  std::string doorAnimationTrigger;
  float doorOpenAngle = 0;   // degrees each leaf swings
  std::string doorAnimator;  // animator controller asset, relative to data/
  // The side's trigger volume, in the side's frame (pivot at the top of the
  // wall, x along the edge, z out of the room).
  engine::Vec3 sideTriggerCenter{0};
  engine::Vec3 sideTriggerSize{0};
  int sideTriggerLayer = 0;
  // Layer of the volumes only characters should touch (doors, the finish).
  int characterTriggerLayer = 0;
  // Layer pairs that never touch (the maze's static pieces among themselves).
  std::vector<std::pair<int, int>> ignoreLayerPairs;
  // Named points of the room, in the room's frame.
  engine::Vec3 npcSpawn{0}, entranceAddonSpot{0}, exitAddonSpot{0}, propHolder{0}, exitPoint{0};
  // Add-on template names: "" for none, or one of kRoomAddons.
  std::string entranceAddon, exitAddon, bossAddon;
  // The exit add-on, in the exit spot's frame.
  engine::Vec3 finishCenter{0}, finishSize{0}, boatPosition{0};
  std::vector<engine::Vec3> boatPlaces;
  // Debris of a broken wall.
  engine::Vec2 debrisLifetime{0}, debrisSpeed{0}, debrisSize{0};
  int debrisBurst = 0;
  float debrisGravity = 0;
};

struct MazeColors {
  TileColorScheme templateTile;
  WallColorScheme templateWall;
  DoorColorScheme templateDoor;
  std::vector<TileColorScheme> tileSchemes;
  std::vector<WallColorScheme> wallSchemes;
  std::vector<DoorColorScheme> doorSchemes;
  engine::MaterialRef lampOff, lampLit, lampGlow;
  engine::MaterialRef entranceMat, exitMat, water, boatHull, boatTrim;
};

MazeSettings LoadMazeSettings(const std::string& path);
MazeColors LoadMazeColors(const std::string& path);

struct MazeContent {
  MazeSettings settings;
  MazeColors colors;
};
// The maze's data from the asset folder, loaded on first use; throws a
// DataError on bad data.
const MazeContent& DefaultMazeContent();

}  // namespace game
