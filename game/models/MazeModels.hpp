// Low-poly models of the maze, registered in engine::MeshCatalogue by name:
// "HexFloor" (slots: base, surface), "PlainWall" and "DoorFrame" (slots:
// top, main, base), "DoorLeafL/R", "DoorBarL/R",
// "AlarmLamp", "EntrancePad", "ExitDock", "ExitWater", "Boat" (slots: hull,
// trim). Sizes come from the maze's designer data.
#pragma once

namespace game {

struct MazeSettings;

// Width of a room across its flat sides; the grid's spacing of rooms.
inline constexpr float kRoomWidth = 2.08f;

void RegisterMazeModels(const MazeSettings& settings);

// "WaterPlane": water around a board, `halfX` by `halfZ` units either side
// of its centre, with a hole under the rooms (nothing shows there) of half
// sizes `holeX` and `holeZ`; a grid of cells, so that the fog, worked out
// per vertex, fades it smoothly with distance. Replaces the last one.
void RegisterMazeWater(float halfX, float halfZ, float holeX, float holeZ);

}  // namespace game
