/*
 * Checks a store of text values that writes its changes to a file in the data folder. Each change
 * updates memory and is then saved, and a second store opened on the same path shows what really
 * reached the disk. Failed writes, damaged files and unreadable files are provoked on purpose. In
 * those cases the store must keep working in memory, log an error and preserve what was on disk.
 */
#include "engine/platform/SettingsStore.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataFolder.hpp"
#include "tests/engine/platform/SpecialFiles.hpp"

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
    // Quotes, a newline and a non-ASCII letter have to survive the file's escaping.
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
    // Writes keep failing until the limit is lifted with nullopt, so it is lifted before anything
    // else is saved.
    engine::testing::FailWritesAfter(4);
    EXPECT_FALSE(store.Set("reward", "second"));
    engine::testing::FailWritesAfter(std::nullopt);
    EXPECT_EQ(capture.errors(), 1);
  }
  // The game goes on with the new value; the disk still holds a whole file.
  EXPECT_EQ(store.Get("reward"), "second");
  EXPECT_EQ(SettingsStore(StorePath()).Get("reward"), "first");
  // The store's own file is the only one left, so the failed write did not leave a temporary file
  // behind.
  EXPECT_EQ(FilesInDataFolder(), std::vector<std::string>{SettingsStore::kFileName});

  // Setting the same value again retries the write that failed.
  EXPECT_TRUE(store.Set("reward", "second"));
  EXPECT_EQ(SettingsStore(StorePath()).Get("reward"), "second");
}

TEST(SettingsStore, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  // In turn: JSON cut off in a string, an array in place of an object, a number as a value, an
  // empty file and bytes that are not UTF-8.
  for (const std::string damaged :
       {"{\"reward\": \"12/2", "[\"a\"]", "{\"reward\": 3}", "", "\xff\xfe"}) {
    SCOPED_TRACE(damaged);
    // Files set aside in an earlier round would break the count of one below.
    std::filesystem::remove_all(engine::DataFolder::Path());
    ASSERT_TRUE(engine::WriteFileAtomic(StorePath(), damaged));
    Capture capture;
    SettingsStore store(StorePath());
    EXPECT_EQ(capture.errors(), 1);
    EXPECT_TRUE(capture.Contains("damaged"));
    EXPECT_EQ(store.size(), 0u);

    // The damaged bytes are still there, under another name.
    std::vector<std::string> files = FilesInDataFolder();
    // A single file means the damaged one was moved and not copied, which leaves the store's path
    // free for the next write.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].starts_with("settings.damaged-")) << files[0];
    EXPECT_EQ(engine::ReadFileText(engine::DataFolder::File(files[0])), damaged);

    EXPECT_TRUE(store.Set("reward", "now"));
    EXPECT_EQ(SettingsStore(StorePath()).Get("reward"), "now");
  }
}

TEST(SettingsStore, AFileThatCannotBeReadIsReportedAndNeverWrittenOver) {
  // Something is at the path but cannot be read: a folder, a FIFO, and (when
  // permissions apply, that is not as root) a file without read permission.
  struct Case {
    const char* what;
    // Returns false when the situation cannot be set up, and the case is then skipped.
    std::function<bool(const std::string&)> make;
  };
  const std::vector<Case> cases = {
      {"a folder", [](const std::string& p) { return std::filesystem::create_directory(p); }},
      {"a FIFO", hexcape::testing::MakeFifo},
      {"no read permission",
       [](const std::string& p) {
         // Root can read a file whatever its mode, so the case would prove nothing there. The
         // content is written before the permissions are taken away.
         return ::geteuid() != 0 &&
                engine::WriteFileAtomic(p, std::string_view("{\"k\": \"v\"}")) &&
                ::chmod(p.c_str(), 0) == 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(engine::DataFolder::Path());
    std::filesystem::create_directories(engine::DataFolder::Path());
    if (!c.make(StorePath())) continue;  // only the permission case, as root
    // Noted before the store opens, to show afterwards that the folder, FIFO or file was not
    // replaced by something else.
    const mode_t kind = hexcape::testing::KindAt(StorePath());
    // Opening a FIFO for reading normally waits for a writer, and no writer comes in this test.
    hexcape::testing::WithoutBlockingOn(StorePath(), [&] {
      Capture capture;
      SettingsStore store(StorePath());
      EXPECT_EQ(capture.errors(), 1);
      EXPECT_TRUE(capture.Contains("cannot be read"));
      EXPECT_FALSE(store.writable());
      EXPECT_EQ(store.size(), 0u);

      // Changes live in memory for the run; the file is left alone.
      capture.Clear();
      // Set reports false because nothing was saved, yet the next line reads the new value from
      // memory. The capture was cleared, so the one error counted belongs to this call.
      EXPECT_FALSE(store.Set("reward", "now"));
      EXPECT_EQ(store.Get("reward"), "now");
      EXPECT_EQ(capture.errors(), 1);
    });
    EXPECT_EQ(hexcape::testing::KindAt(StorePath()), kind);
    EXPECT_EQ(FilesInDataFolder(), std::vector<std::string>{SettingsStore::kFileName});
    // The regular file needs its read permission back before its content can be compared.
    if (kind == S_IFREG) {
      ::chmod(StorePath().c_str(), 0644);
      EXPECT_EQ(engine::ReadFileText(StorePath()), "{\"k\": \"v\"}");
    }
  }
}

TEST(SettingsStore, ReadsAWholeNumberOnlyWhenTheTextIsExactlyOne) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  // The smallest int is written as -2147483647 - 1 because the literal 2147483648 does not fit an
  // int and its negation would have a wider type.
  const Case cases[] = {
      {"42", 42},
      {"-7", -7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},  // one past int
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"3.5", std::nullopt},
      {"1e3", std::nullopt},
      {" 4", std::nullopt},
      {"4 ", std::nullopt},
      {"+4", std::nullopt},
      {"four", std::nullopt},
  };
  SettingsStore store(StorePath());
  EXPECT_EQ(store.GetInt("missing"), std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Set stores any of these texts as they are; only GetInt judges whether they are numbers.
    ASSERT_TRUE(store.Set("n", c.text));
    EXPECT_EQ(store.GetInt("n"), c.value);
  }
}

TEST(SettingsStore, OpeningRemovesWhatKilledWritesLeft) {
  const std::string left = StorePath() + ".tmp-Ab12Zq";
  ASSERT_TRUE(engine::WriteFileAtomic(left, std::string_view("{")));
  // Access and modification times are set back 3600 seconds, so the leftover looks old and not
  // like a write in progress.
  const timeval old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ::utimes(left.c_str(), old);
  SettingsStore store(StorePath());
  EXPECT_FALSE(std::filesystem::exists(left));
}

TEST(SettingsStore, RefusesTextThatIsNotUtf8) {
  SettingsStore store(StorePath());
  Capture capture;
  // C3 starts a two-byte sequence, but 28 cannot continue one. The key in the next call, ED A0 80,
  // would encode the surrogate U+D800, which UTF-8 forbids.
  EXPECT_FALSE(store.Set("key", "\xc3\x28"));
  EXPECT_FALSE(store.Set("\xed\xa0\x80", "surrogate"));
  EXPECT_FALSE(store.Has("key"));
  EXPECT_EQ(capture.errors(), 2);
}

TEST(SettingsStore, TheSharedStoreFollowsTheDataFolder) {
  SettingsStore::Shared().Set("k", "v");
  EXPECT_EQ(SettingsStore::Shared().path(), StorePath());
  // A separate store finds the value, so the shared one wrote it to disk and did not just keep it
  // in memory.
  EXPECT_EQ(SettingsStore(StorePath()).Get("k"), "v");
}

}  // namespace
