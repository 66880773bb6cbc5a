/*
 * Checks that placing a registered template applies position and turn relative to the parent, and
 * that an unregistered name still yields a usable object, named as asked but without components,
 * along with a single logged error.
 */
#include "game/scenes/Placement.hpp"

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using hexcape::testing::SceneFixture;

TEST(Placement, PlacesATemplateAtALocalPositionAndTurn) {
  SceneFixture f;
  engine::PrefabCatalogue::Register("PlacedThing", [](engine::GameObject& root) {
    root.scene().CreateObject("Part", &root.transform());
  });
  engine::GameObject& parent = f.scene().CreateObject("Parent");
  parent.transform().SetPosition({10, 0, 0});
  engine::GameObject& o = game::Place(f.scene(), "PlacedThing", {1, 2, 3}, 90, &parent.transform());
  EXPECT_EQ(o.name(), "PlacedThing");
  EXPECT_NE(o.transform().Find("Part"), nullptr);
  EXPECT_EQ(o.transform().parent(), &parent.transform());
  // The position is local: the parent's 10 and the 1 given here make 11 along x.
  EXPECT_LT(glm::distance(o.transform().position(), engine::Vec3(11, 2, 3)), 1e-5f);
  // The turn is in degrees; a quarter turn brings the forward direction onto the x axis.
  EXPECT_LT(glm::distance(o.transform().forward(), engine::Vec3(1, 0, 0)), 1e-5f);
}

TEST(Placement, AnUnknownTemplateIsOneErrorLineAndAnEmptyObject) {
  SceneFixture f;
  // In place before the call, so that the error it logs is caught.
  engine::Log::Capture log;
  engine::GameObject& o = game::Place(f.scene(), "NoSuchTemplate", {1, 0, 0});
  EXPECT_EQ(log.errors(), 1);
  EXPECT_TRUE(log.Contains("'NoSuchTemplate'"));
  EXPECT_EQ(o.name(), "NoSuchTemplate");
  EXPECT_TRUE(o.components().empty());
}

}  // namespace
