// The camera rig's designer data: the shipped file, and one error line
// naming the file and the field for each kind of mistake.
#include "game/data/CameraData.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "game/data/AssetFolder.hpp"
#include "game/prefabs/CameraPrefabs.hpp"

namespace {

// Checks the camera settings from both sides: the shipped file must load and suit the rig, and
// broken input must raise a DataError. Shipped reads the real file as plain JSON, and the mistakes
// test changes one field in a fresh copy for each case, so the field named in the error can be
// tied to that change.
nlohmann::json Shipped() {
  std::ifstream in(game::CameraDataPath());
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

TEST(CameraData, TheShippedFileLoadsAndLetsTheRigTakeOver) {
  const game::CameraData d = game::LoadCameraData(game::CameraDataPath());
  EXPECT_GT(d.detectedTransitionDuration, 0);
  EXPECT_LT(d.zoomInFOV, d.baseFOV) << "the focus zooms in";
  for (const game::CameraView* v : {&d.overView, &d.inGame, &d.bossFight, &d.results,
                                    &d.mainMenu}) {
    // During a level the menu camera takes 2 and the in-game camera 3, so a file priority of 2 or
    // more would compete with them.
    EXPECT_LT(v->priority, 2);
    EXPECT_GT(v->pitch, 0) << "every view looks down";
  }
  // Must exist before the registration, so that errors logged while the prefab is set up are
  // counted.
  engine::Log::Capture log;
  game::RegisterCameraPrefabs();
  EXPECT_NE(engine::PrefabCatalogue::Find("CameraController"), nullptr);
  EXPECT_EQ(log.errors(), 0) << "the blends and the noise profile load too";
}

TEST(CameraData, MistakesNameTheFileAndTheField) {
  const struct {
    const char* pointer;
    nlohmann::json value;  // null: the field is removed
    const char* field;
  } cases[] = {
      {"/baseFOV", nullptr, "baseFOV"},
      {"/baseFOV", 0, "baseFOV"},
      {"/zoomInFOV", 40.5, "zoomInFOV"},
      {"/detectedFOV", 180, "detectedFOV"},
      {"/assistModeFoVIncrease", -1, "assistModeFoVIncrease"},
      {"/assistModeFoVChangeSpeed", "fast", "assistModeFoVChangeSpeed"},
      {"/detectedTransitionDuration", -0.5, "detectedTransitionDuration"},
      {"/extra", 1, "extra"},
      {"/cameras/results", nullptr, "cameras.results"},
      {"/cameras/inGame/priority", 2, "cameras.inGame.priority"},
      {"/cameras/inGame/offset", nlohmann::json::array({1, 2}), "cameras.inGame.offset"},
      {"/cameras/mainMenu/damping", -1, "cameras.mainMenu.damping"},
      {"/cameras/bossFight/pitch", 90, "cameras.bossFight.pitch"},
      {"/cameras/overView/lens", 3, "cameras.overView.lens"},
  };
  for (const auto& c : cases) {
    nlohmann::json j = Shipped();
    const nlohmann::json::json_pointer at(c.pointer);
    if (c.value.is_null()) {
      // Removal goes through the parent: for /cameras/results it erases results from cameras, and
      // for /baseFOV the parent is the root object. Assigning null instead would test a null
      // field, not a missing one.
      j[at.parent_pointer()].erase(at.back());
    } else {
      j[at] = c.value;
    }
    try {
      game::ParseCameraData(j.dump(), "camera/camera.json");
      ADD_FAILURE() << c.pointer << " was accepted";
    } catch (const engine::DataError& e) {
      EXPECT_EQ(e.file(), "camera/camera.json") << c.pointer;
      EXPECT_EQ(e.field(), c.field) << c.pointer << ": " << e.what();
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
  }
  // Text cut off before a value and a file that does not exist must end in the same error type as
  // a bad field.
  EXPECT_THROW(game::ParseCameraData("{ \"baseFOV\": ", "camera/camera.json"), engine::DataError);
  EXPECT_THROW(game::LoadCameraData(game::DataPath("camera/none.json")), engine::DataError);
}

}  // namespace
