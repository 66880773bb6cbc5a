// The maze viewer and the model gallery build from registered templates
// only: headless, every name they place is known and nothing logs an error.
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Label.hpp"
#include "game/data/Art.hpp"
#include "game/level/CharacterRig.hpp"
#include "game/scenes/MazeViewerScene.hpp"
#include "game/scenes/ModelGalleryScene.hpp"
#include "game/ui/Hud.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using hexcape::testing::SceneFixture;

int Count(engine::Scene& scene, const char* name) {
  int n = 0;
  for (engine::Transform* t : scene.roots()) n += t->gameObject().name() == name;
  return n;
}

TEST(MazeViewerScene, PopulatesTheMazeFromTemplatesWithoutAnError) {
  engine::Random::Seed(7);
  engine::Log::Capture log;
  SceneFixture f([](engine::Scene& s) { game::BuildMazeViewerScene(s); });
  f.Frames(2);
  EXPECT_EQ(log.errors(), 0);
  engine::Scene& s = f.scene();
  EXPECT_EQ(Count(s, "Player"), 1);
  EXPECT_GE(Count(s, "Guard"), 2);
  EXPECT_GE(Count(s, "Hostage"), 2);
  EXPECT_EQ(Count(s, "PickupPhantom"), 1);
  EXPECT_EQ(Count(s, "Water"), 1);
  ASSERT_NE(s.Find("HUD"), nullptr);
  const auto* hud = s.Find("HUD")->GetComponent<game::Hud>();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->rescuedLabel->text, "0 / " + std::to_string(Count(s, "Hostage")));
}

TEST(ModelGalleryScene, ShowsEveryCharacterTemplateWithoutAnError) {
  engine::Log::Capture log;
  SceneFixture f(game::BuildModelGalleryScene);
  f.Frames(2);
  EXPECT_EQ(log.errors(), 0);
  int rigs = 0;
  for (engine::Transform* t : f.scene().roots())
    rigs += t->gameObject().GetComponent<game::CharacterRig>() != nullptr;
  // Three rows of seven (the default skin's poses, guards, hostages), every
  // skin, the boss, three players wearing the add-ons and the trail's runner.
  EXPECT_EQ(rigs, 3 * 7 + int(game::Art::Get().skins().size()) + 1 + 3 + 1);
  for (const char* addon : {"SmasherAddon", "SuperSoakerAddon", "ShapeshifterAddon"})
    EXPECT_NE(f.scene().Find(addon), nullptr) << addon;
}

}  // namespace
