#include "engine/platform/AtomicFile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/platform/DataFolder.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct FailWrites {
  explicit FailWrites(std::size_t after) { engine::testing::FailWritesAfter(after); }
  ~FailWrites() { engine::testing::FailWritesAfter(std::nullopt); }
};

TEST(AtomicFile, WritesAndReplacesAWholeFile) {
  const std::string path = engine::DataFolder::File("a.txt");
  ASSERT_TRUE(engine::WriteFileAtomic(path, std::string_view("first version, longer")));
  ASSERT_TRUE(engine::WriteFileAtomic(path, std::string_view("second")));
  EXPECT_EQ(engine::ReadFileText(path), "second");
  EXPECT_EQ(FilesIn(engine::DataFolder::Path()), std::vector<std::string>{"a.txt"});
  ASSERT_TRUE(engine::WriteFileAtomic(path, std::string_view()));
  EXPECT_EQ(engine::ReadFileBytes(path), std::vector<std::uint8_t>{});
}

TEST(AtomicFile, AFailureMidwayLeavesTheOldFileAndNoTemporaryFile) {
  const std::string path = engine::DataFolder::File("save.bin");
  ASSERT_TRUE(engine::WriteFileAtomic(path, std::string_view("old contents")));
  for (std::size_t after : {std::size_t{0}, std::size_t{3}, std::size_t{11}}) {
    engine::Log::Capture log;
    FailWrites fail(after);
    EXPECT_FALSE(engine::WriteFileAtomic(path, std::string_view("new contents, never complete")));
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "Cannot write"), 1);
    EXPECT_EQ(engine::ReadFileText(path), "old contents");
    EXPECT_EQ(FilesIn(engine::DataFolder::Path()), std::vector<std::string>{"save.bin"});
  }
  // Without a previous file a failed write leaves nothing behind.
  FailWrites fail(2);
  engine::Log::Capture log;
  EXPECT_FALSE(
      engine::WriteFileAtomic(engine::DataFolder::File("new.bin"), std::string_view("abc")));
  EXPECT_FALSE(fs::exists(engine::DataFolder::File("new.bin")));
}

TEST(AtomicFile, AnUnwritableFolderFailsWithOneErrorLine) {
  engine::Log::Capture log;
  EXPECT_FALSE(
      engine::WriteFileAtomic(engine::DataFolder::File("missing/x.bin"), std::string_view("x")));
  EXPECT_EQ(log.errors(), 1);
  EXPECT_FALSE(engine::ReadFileBytes(engine::DataFolder::File("missing/x.bin")).has_value());
  EXPECT_FALSE(engine::ReadFileBytes(engine::DataFolder::Path()).has_value());  // a folder
}

TEST(DataFolder, FollowsTheOverrideThenTheEnvironmentAndCreatesTheFolder) {
  const std::string base = engine::DataFolder::Path();
  const char* oldData = std::getenv("HEXCAPE_DATA_DIR");
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string keepData = oldData ? oldData : "", keepXdg = oldXdg ? oldXdg : "";

  engine::DataFolder::SetOverride("");
  ::setenv("HEXCAPE_DATA_DIR", "", 1);
  ::setenv("XDG_DATA_HOME", (base + "/xdg").c_str(), 1);
  EXPECT_EQ(engine::DataFolder::Path(), base + "/xdg/hexcape");
  EXPECT_TRUE(fs::is_directory(base + "/xdg/hexcape"));

  ::setenv("HEXCAPE_DATA_DIR", (base + "/env/").c_str(), 1);
  EXPECT_EQ(engine::DataFolder::File("save.bin"), base + "/env/save.bin");

  engine::DataFolder::SetOverride(base + "/cli");
  EXPECT_EQ(engine::DataFolder::Path(), base + "/cli");
  EXPECT_TRUE(fs::is_directory(base + "/cli"));

  if (oldData)
    ::setenv("HEXCAPE_DATA_DIR", keepData.c_str(), 1);
  else
    ::unsetenv("HEXCAPE_DATA_DIR");
  if (oldXdg)
    ::setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  engine::DataFolder::SetOverride(base);
}

}  // namespace
