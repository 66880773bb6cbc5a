/*
 * Checks the two stages of the sound bank, reading the data files and then making the clips, and
 * how a bad file is reported. After Load alone the lookups give null, and the clips can be found
 * once WaitUntilReady returns. Preload takes the same paths but raises no error itself: a bad file
 * shows when Load is called.
 */
#include "game/audio/SoundBank.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/DataFiles.hpp"

namespace {

using game::SoundBank;

TEST(SoundBank, SoundsAreNoneUntilMadeThenEachIsFoundByName) {
  SoundBank bank;
  bank.Load(game::SoundDataPath(), game::MusicDataPath());
  EXPECT_EQ(bank.FindSound("Button"), nullptr) << "nothing is made before Synthesise";
  EXPECT_EQ(bank.FindLoop("Menu"), nullptr);
  bank.WaitUntilReady();
  ASSERT_TRUE(bank.ready());
  const SoundBank::Sound* button = bank.FindSound("Button");
  ASSERT_NE(button, nullptr);
  EXPECT_GT(button->clip.frames(), 0u);
  // One letter too many finds nothing, so a name must match in full.
  EXPECT_EQ(bank.FindSound("Buttons"), nullptr);
  for (const char* name : game::kMusicNames) {
    const engine::AudioClip* loop = bank.FindLoop(name);
    ASSERT_NE(loop, nullptr) << name;
    EXPECT_EQ(loop->channels, 2);
    EXPECT_GT(loop->seconds(), 4.0f) << name;
  }
}

TEST(SoundBank, APreloadedBadFileIsThrownAtLoadAsOneLine) {
  std::ifstream in(game::SoundDataPath());
  nlohmann::json j = nlohmann::json::parse(in);
  j["sounds"]["Star"]["layers"][0]["wave"] = "bell";
  const std::string path = hexcape::testing::WriteJson(j, "sounds.json");
  SoundBank bank;
  bank.Preload(path, game::MusicDataPath());
  auto load = [&bank](const std::string& p) { bank.Load(p, game::MusicDataPath()); };
  hexcape::testing::ExpectDataError(load, path, "field 'sounds.Star.layers[0].wave'");
  EXPECT_FALSE(bank.loaded());
  // Asking again gives the same error: a failed load neither uses it up nor leaves the bank half
  // loaded.
  hexcape::testing::ExpectDataError(load, path, "field 'sounds.Star.layers[0].wave'");
}

}  // namespace
