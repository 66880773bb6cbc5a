// The maze's object templates, built from its designer data and registered
// in engine::PrefabCatalogue: "MazeRoom" (a Tile with its floor, six sides
// and named points), "MazeLayoutRoom" (a Tile and its six sides' merge
// triggers only, for tools that read the layout), "MazePlainWall" and
// "MazeDoorWall" (a side's wall contents, built when the wall first shows),
// "MazeEntrance", "MazeExit" and "WallBreakFX".
#pragma once

namespace game {

struct MazeContent;

// Registers the maze's models and templates (again, if called again), and
// sets the maze's pairs in the layer collision table. Throws a DataError when
// the door animator asset is missing or lacks the door's parameters.
void RegisterMazePrefabs(const MazeContent& content);

}  // namespace game
