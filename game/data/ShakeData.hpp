// Designer data of the camera shake (data/camera/shake.json): the gain and
// fall time of each shaking moment. The noise itself is the in-game camera's
// profile (data/camera/noise/Shake.json). A bad file throws DataError with
// one line naming the file, the field and what was expected.
#pragma once

#include <string>
#include <string_view>

#include "game/camera/CameraFeedback.hpp"

namespace game {

struct ShakeData {
  CameraShakeSettings playerDeath, enemyAttack, enemyDeath, wallBreak, bossAttack;
};

// data/camera/shake.json in the asset folder.
std::string ShakeDataPath();
ShakeData LoadShakeData(const std::string& path);
ShakeData ParseShakeData(std::string_view json, const std::string& source);

}  // namespace game
