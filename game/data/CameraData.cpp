/*
 * Turns the camera rig's JSON into a CameraData. LoadCameraData and ParseCameraData differ only in
 * where the text comes from, a path or a string in memory; both pass the result to Read, so the
 * same limits hold for each. Read takes the rig-wide settings and hands the five camera objects to
 * ReadView.
 */
#include "game/data/CameraData.hpp"

#include "game/data/AssetFolder.hpp"

namespace game {

namespace {

// This is only the wording of the error; the limits themselves are passed at each call and must be
// changed along with it. A perspective view has to stay below 180 degrees, where the tangent of
// half the angle has no finite value.
constexpr const char* kFieldOfView = "a whole number of degrees from 1 to 179";

CameraView ReadView(const engine::DataReader& r) {
  r.Object("an object of camera framing");
  r.OnlyFields({"priority", "fieldOfView", "offset", "damping", "pitch", "yaw"});
  CameraView v;
  // The rig raises the main-menu camera to 2 and the in-game camera to 3;
  // a scene priority of 2 or more would keep them from taking over.
  v.priority = r["priority"].Int(0, 1, "a whole number from 0 to 1");
  // Read as a whole number although the field is a float, so 40.5 is refused.
  v.fieldOfView = float(r["fieldOfView"].Int(1, 179, kFieldOfView));
  v.offset = r["offset"].Vector3("a list [x, y, z] of units");
  v.damping = r["damping"].Number(0, 10, "seconds from 0 to 10");
  // Pitch stops short of straight up and straight down. At 90 degrees the view direction would lie
  // along the y axis, and yaw could no longer turn it.
  v.pitch = r["pitch"].Number(-89, 89, "degrees from -89 to 89");
  v.yaw = r["yaw"].Number(-360, 360, "degrees from -360 to 360");
  return v;
}

CameraData Read(const engine::DataFile& file) {
  const engine::DataReader j = file.Root("a JSON object of camera rig settings");
  j.OnlyFields({"baseFOV", "detectedFOV", "zoomInFOV", "currentFOV", "assistModeFoVIncrease",
                "assistModeFoVChangeSpeed", "detectedTransitionDuration", "cameras"});
  CameraData d;
  d.baseFOV = j["baseFOV"].Int(1, 179, kFieldOfView);
  d.detectedFOV = j["detectedFOV"].Int(1, 179, kFieldOfView);
  d.zoomInFOV = j["zoomInFOV"].Int(1, 179, kFieldOfView);
  d.currentFOV = j["currentFOV"].Int(1, 179, kFieldOfView);
  d.assistModeFoVIncrease = j["assistModeFoVIncrease"].Number(0, 90, "degrees from 0 to 90");
  d.assistModeFoVChangeSpeed =
      j["assistModeFoVChangeSpeed"].Number(0, 1000, "degrees per second from 0 to 1000");
  d.detectedTransitionDuration =
      j["detectedTransitionDuration"].Number(0, 60, "seconds from 0 to 60");
  const engine::DataReader cameras = j["cameras"].Object("an object of the five cameras");
  cameras.OnlyFields({"overView", "inGame", "bossFight", "results", "mainMenu"});
  d.overView = ReadView(cameras["overView"]);
  d.inGame = ReadView(cameras["inGame"]);
  d.bossFight = ReadView(cameras["bossFight"]);
  d.results = ReadView(cameras["results"]);
  d.mainMenu = ReadView(cameras["mainMenu"]);
  return d;
}

}  // namespace

std::string CameraDataPath() {
  return DataPath("camera/camera.json");
}

CameraData LoadCameraData(const std::string& path) {
  return Read(engine::DataFile::Open(path));
}

CameraData ParseCameraData(std::string_view json, const std::string& source) {
  return Read(engine::DataFile::Parse(json, source));
}

}  // namespace game
