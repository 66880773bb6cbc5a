#include "engine/platform/SettingsStore.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataFolder.hpp"

namespace {

using engine::SettingsStore;
using engine::Log::Capture;
using engine::Log::Level;

std::string StorePath() {
  return engine::DataFolder::File(SettingsStore::kFileName);
}

std::vector<std::string> FilesInDataFolder() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(engine::DataFolder::Path())) {
    names.push_back(e.path().filename().string());
  }
  return names;
}

TEST(SettingsStore, ValuesSurviveARestart) {
  {
    SettingsStore store(StorePath());
    EXPECT_TRUE(store.Set("reward", "12/23/2026 10:00:00N"));
    EXPECT_TRUE(store.Set("name", "Zoë \"the\" hexer\n"));
    EXPECT_TRUE(store.Set("gone", "x"));
    EXPECT_TRUE(store.Delete("gone"));
    EXPECT_FALSE(store.Delete("never there"));
  }
  SettingsStore reopened(StorePath());
  EXPECT_EQ(reopened.Get("reward"), "12/23/2026 10:00:00N");
  EXPECT_EQ(reopened.GetString("name"), "Zoë \"the\" hexer\n");
  EXPECT_FALSE(reopened.Has("gone"));
  EXPECT_EQ(reopened.GetString("missing", "fallback"), "fallback");
  EXPECT_EQ(reopened.size(), 2u);
}

TEST(SettingsStore, ACrashMidwayThroughAWriteKeepsThePreviousValues) {
  SettingsStore store(StorePath());
  ASSERT_TRUE(store.Set("reward", "first"));
  {
    Capture capture;
    engine::testing::FailWritesAfter(4);
    EXPECT_FALSE(store.Set("reward", "second"));
    engine::testing::FailWritesAfter(std::nullopt);
    EXPECT_EQ(capture.errors(), 1);
  }
  // The game goes on with the new value; the disk still holds a whole file.
  EXPECT_EQ(store.Get("reward"), "second");
  EXPECT_EQ(SettingsStore(StorePath()).Get("reward"), "first");
  EXPECT_EQ(FilesInDataFolder(), std::vector<std::string>{SettingsStore::kFileName});

  // Setting the same value again retries the write that failed.
  EXPECT_TRUE(store.Set("reward", "second"));
  EXPECT_EQ(SettingsStore(StorePath()).Get("reward"), "second");
}

TEST(SettingsStore, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  for (const std::string damaged :
       {"{\"reward\": \"12/2", "[\"a\"]", "{\"reward\": 3}", "", "\xff\xfe"}) {
    SCOPED_TRACE(damaged);
    std::filesystem::remove_all(engine::DataFolder::Path());
    ASSERT_TRUE(engine::WriteFileAtomic(StorePath(), damaged));
    Capture capture;
    SettingsStore store(StorePath());
    EXPECT_EQ(capture.errors(), 1);
    EXPECT_TRUE(capture.Contains("damaged"));
    EXPECT_EQ(store.size(), 0u);

    // The damaged bytes are still there, under another name.
    std::vector<std::string> files = FilesInDataFolder();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].starts_with("settings.damaged-")) << files[0];
    EXPECT_EQ(engine::ReadFileText(engine::DataFolder::File(files[0])), damaged);

    EXPECT_TRUE(store.Set("reward", "now"));
    EXPECT_EQ(SettingsStore(StorePath()).Get("reward"), "now");
  }
}

TEST(SettingsStore, RefusesTextThatIsNotUtf8) {
  SettingsStore store(StorePath());
  Capture capture;
  EXPECT_FALSE(store.Set("key", "\xc3\x28"));
  EXPECT_FALSE(store.Set("\xed\xa0\x80", "surrogate"));
  EXPECT_FALSE(store.Has("key"));
  EXPECT_EQ(capture.errors(), 2);
}

TEST(SettingsStore, TheSharedStoreFollowsTheDataFolder) {
  SettingsStore::Shared().Set("k", "v");
  EXPECT_EQ(SettingsStore::Shared().path(), StorePath());
  EXPECT_EQ(SettingsStore(StorePath()).Get("k"), "v");
}

}  // namespace
