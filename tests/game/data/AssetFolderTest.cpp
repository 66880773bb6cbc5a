/*
 * Checks where the game looks for its asset folder and what it says when there is none. The tests
 * build small directory trees in a temporary folder and hand the option, the variable and the
 * executable's path to the lookup as plain strings, so neither the real environment nor a real
 * executable is involved. The last test works on the folder in use, which is state shared by the
 * whole process, and puts the earlier one back.
 */
#include "game/data/AssetFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;
using hexcape::testing::TempDir;

// An asset folder: a directory holding art.json.
std::string MakeAssets(const std::string& folder) {
  fs::create_directories(folder);
  std::ofstream(folder + "/art.json") << "{}";
  return folder;
}

void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
}

// Folds both outcomes into one string, the folder or "error: " and the message, so that a test can
// compare either with a single check.
std::string Found(const game::AssetLookup& lookup) {
  std::string error;
  const auto folder = game::FindAssetFolder(lookup, error);
  return folder ? *folder : "error: " + error;
}

// A hexcape-assets file holds the path of the folder. A relative one counts from the directory of
// that file: ../../data in src/build/release leads to src/data. The line break after the path is
// not part of it.
TEST(AssetFolder, IsFoundBesideTheExecutableInstalledOrInTheBuildTree) {
  TempDir t;
  const std::string installed = MakeAssets(t.File("usr/share/hexcape"));
  const std::string source = MakeAssets(t.File("src/data"));
  WriteFile(t.File("src/build/release/hexcape-assets"), "../../data\n");
  const std::string absolute = MakeAssets(t.File("elsewhere/data"));
  WriteFile(t.File("other/hexcape-assets"), absolute + "\n");
  struct Case {
    std::string executable, folder;
  } cases[] = {
      {t.File("usr/bin/hexcape"), installed},
      {t.File("src/build/release/app/hexcape-maze"), source},          // one folder up
      {t.File("src/build/release/tests/render/test_render"), source},  // two up
      {t.File("src/build/release/hexcape"), source},                   // beside
      {t.File("other/bin/hexcape"), absolute},                         // an absolute path
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.executable);
    // Compares the directories on disk, not their spelling, so a result that still contains ".."
    // would pass too.
    EXPECT_TRUE(fs::equivalent(Found({"", "", c.executable}), c.folder));
  }
  // Three folders up is out of reach.
  EXPECT_EQ(Found({"", "", t.File("src/build/release/a/b/c/hexcape")}).rfind("error: ", 0), 0u);
}

TEST(AssetFolder, TheOptionWinsOverTheVariableWhichWinsOverTheLookup) {
  TempDir t;
  const std::string option = MakeAssets(t.File("option"));
  const std::string variable = MakeAssets(t.File("variable"));
  const std::string installed = MakeAssets(t.File("share/hexcape"));
  const std::string exe = t.File("bin/hexcape");
  // All three places exist here, so the order of preference alone decides which one is returned.
  EXPECT_EQ(Found({option, variable, exe}), option);
  EXPECT_EQ(Found({"", variable, exe}), variable);
  EXPECT_TRUE(fs::equivalent(Found({"", "", exe}), installed));
  // A folder the user names is never passed over for the next place.
  EXPECT_EQ(Found({t.File("none"), variable, exe}),
            "error: --assets " + t.File("none") + " is not an asset folder (no such folder)");
  EXPECT_EQ(Found({"", t.File("none"), exe}),
            "error: HEXCAPE_ASSETS=" + t.File("none") + " is not an asset folder (no such folder)");
}

TEST(AssetFolder, AnUnusableFolderIsOneLineNamingWhereItLooked) {
  TempDir t;
  fs::create_directories(t.File("empty"));
  WriteFile(t.File("file"), "x");
  // The folder "gone" is never made, so this file leads nowhere, and the message has to show both
  // the file and the path it names.
  WriteFile(t.File("bin/hexcape-assets"), "../gone\n");
  struct Case {
    game::AssetLookup lookup;
    std::vector<std::string> said;
  } cases[] = {
      {{t.File("empty"), "", ""}, {t.File("empty"), "(no art.json in it)"}},
      {{t.File("file"), "", ""}, {t.File("file"), "(not a folder)"}},
      {{"", "", t.File("bin/hexcape")},
       {"no asset folder found: looked in " + t.File("share/hexcape"),
        t.File("bin/hexcape-assets") + " (naming " + t.File("gone") + ")",
        t.path() + "/hexcape-assets", "--assets DIR or HEXCAPE_ASSETS"}},
      {{"", "", ""}, {"the executable's path is unknown"}},
  };
  for (const Case& c : cases) {
    const std::string line = Found(c.lookup);
    ASSERT_EQ(line.rfind("error: ", 0), 0u) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    for (const std::string& part : c.said) EXPECT_NE(line.find(part), std::string::npos) << line;
  }
}

TEST(AssetFolder, TheTestsFindTheSourceDataAndDataPathsLeadIntoTheFolderInUse) {
  // Kept for the last line of the test, since other tests in the same process read their data
  // through this setting.
  const std::string before = game::AssetFolder();
  std::string error;
  ASSERT_TRUE(game::UseAssetFolder("", error)) << error;
  EXPECT_TRUE(fs::equivalent(game::AssetFolder(), HEXCAPE_DATA_SOURCE_DIR));

  TempDir t;
  game::SetAssetFolder(MakeAssets(t.File("copy")));
  // Paths are joined without a look at the disk: the copy holds just art.json, yet the maze path
  // is still formed.
  EXPECT_EQ(game::DataPath("maze/maze.json"), t.File("copy/maze/maze.json"));
  // A folder given with a trailing slash must not lead to a doubled one in the path.
  game::SetAssetFolder(t.File("copy/"));
  EXPECT_EQ(game::DataPath("art.json"), t.File("copy/art.json"));
  game::SetAssetFolder(before);
}

}  // namespace
