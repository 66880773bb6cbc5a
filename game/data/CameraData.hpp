// Designer data of the camera rig (data/camera/camera.json): the in-game
// camera's fields of view, the assist-mode bonus, the detection focus, and
// the framing of the rig's five virtual cameras. A bad file throws
// DataError with one line naming the file, the field and what was expected.
#pragma once

#include <string>

#include "engine/core/DataReader.hpp"
#include "engine/core/Math.hpp"

namespace game {

// One virtual camera's framing. A following camera sits at its target plus
// `offset` (world axes); the over-view sits at the maze's middle plus
// `offset`. Each looks along the direction given by `pitch` (degrees below
// the horizon) and `yaw` (degrees about y, 0 along +z).
struct CameraView {
  int priority = 0;  // before the rig raises it: 0 or 1
  float fieldOfView = 40;
  engine::Vec3 offset{0, 10, -10};
  float damping = 0;  // seconds; 0 sticks to the target
  float pitch = 45;
  float yaw = 0;
};

struct CameraData {
  int baseFOV = 40;
  int detectedFOV = 40;
  int zoomInFOV = 40;
  int currentFOV = 40;
  float assistModeFoVIncrease = 0;     // degrees
  float assistModeFoVChangeSpeed = 0;  // degrees per second
  float detectedTransitionDuration = 0;
  CameraView overView, inGame, bossFight, results, mainMenu;
};

// data/camera/camera.json in the asset folder.
std::string CameraDataPath();
CameraData LoadCameraData(const std::string& path);
CameraData ParseCameraData(std::string_view json, const std::string& source);

}  // namespace game
