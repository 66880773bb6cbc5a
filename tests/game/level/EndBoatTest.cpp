/*
 * Gives a boat with three free places four riders and checks that the first three each hop through
 * the air to their own place, in list order, while the fourth finds none left and stays at the
 * origin.
 */
#include "game/level/EndBoat.hpp"

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

TEST(EndBoat, EachObjectHopsToTheNextFreePlaceUntilNoneIsLeft) {
  hexcape::testing::SceneFixture f;
  game::EndBoat* boat;
  std::vector<engine::GameObject*> riders;
  {
    engine::Scene::Batch batch(f.scene());
    boat = &f.scene().CreateObject("Boat").AddComponent<game::EndBoat>();
    for (float x : {1.0f, 2.0f, 3.0f}) {
      engine::GameObject& spot = f.scene().CreateObject("Spot", &boat->transform());
      spot.transform().SetLocalPosition({x, 0.5f, 4});
      boat->_emptySpots.emplace_back(spot);
    }
    for (int i = 0; i < 4; ++i) riders.push_back(&f.scene().CreateObject("Rider"));
  }
  for (engine::GameObject* r : riders) boat->AssignToSpot(*r);
  EXPECT_TRUE(boat->_emptySpots.empty());
  // Midway each is in the air; after the hop it stands on its place.
  f.Seconds(0.25f);
  EXPECT_GT(riders[0]->transform().position().y, 1.0f);
  // The two waits add up to 0.55 seconds, by which time a hop must be over. At 0.25 seconds the
  // first rider had to be above 1, twice the height of its place.
  f.Seconds(0.3f);
  for (int i = 0; i < 3; ++i) {
    const engine::Vec3 p = riders[std::size_t(i)]->transform().position();
    EXPECT_NEAR(glm::distance(p, engine::Vec3(float(i + 1), 0.5f, 4)), 0.0f, 1e-4f) << i;
  }
  EXPECT_EQ(riders[3]->transform().position(), engine::Vec3(0));
}

}  // namespace
