// Small scenes for the physics tests: boxes, triggers and a recorder of
// trigger reports.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "tests/support/SceneFixture.hpp"

namespace hexcape::testing {

inline engine::GameObject& Box(engine::Scene& scene, const std::string& name, engine::Vec3 position,
                               engine::Vec3 size, int layer = 0, bool trigger = false, float yawDegrees = 0) {
  engine::GameObject& go = scene.CreateObject(name);
  go.SetLayer(layer);
  go.transform().SetPositionAndRotation(position, engine::Euler(0, yawDegrees, 0));
  go.AddComponent<engine::BoxCollider>(size, engine::Vec3(0), trigger);
  return go;
}

// Appends "object:Kind:other" for every trigger report it receives.
class ReportLog : public engine::Component {
 public:
  explicit ReportLog(std::vector<std::string>* out) : out_(out) {}

 protected:
  void OnTriggerEnter(engine::Collider& other) override { Note("Enter", other); }
  void OnTriggerStay(engine::Collider& other) override { Note("Stay", other); }
  void OnTriggerExit(engine::Collider& other) override { Note("Exit", other); }

 private:
  void Note(const char* kind, engine::Collider& other) {
    out_->push_back(gameObject().name() + ":" + kind + ":" + other.gameObject().name());
  }
  std::vector<std::string>* out_;
};

// A scene stepped one fixed step per frame, with the reports of a step in
// `log`; the layer table is reset afterwards.
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Time::SetFixedDeltaTime(0.02f); }
  void TearDown() override { engine::Physics::ResetLayerCollisions(); }
  engine::Scene& scene() { return f.scene(); }
  // One frame with exactly one physics step; returns its reports.
  std::vector<std::string> Step() {
    log.clear();
    f.Frames(1, 0.02f);
    return log;
  }
  SceneFixture f;
  std::vector<std::string> log;
};

}  // namespace hexcape::testing
