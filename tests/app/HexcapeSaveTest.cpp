#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataFolder.hpp"
#include "tests/support/Process.hpp"

namespace {

using hexcape::testing::RunTool;

std::string Corpus(const std::string& name) {
  return std::string(HEXCAPE_SOURCE_DIR) + "/tests/fuzz/save/" + name;
}
int Lines(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

const std::string kFresh =
    R"({"money":0,"keys":0,"level":0,"levelDisplay":1,"isNewSession":true,"isNewSave":true,"isHapticsOn":false,)"
    R"("boughtNoAds":false,"costumeIndex":0,"nextCostumeProgression":0.0,)"
    R"("tabs":[[true,false,false,false],[true,false],[true,false,false,false,false]],"seletectedIndex":[0,0,0]})";
const std::string kVaried =
    R"({"money":123456,"keys":-7,"level":12,"levelDisplay":31,"isNewSession":false,"isNewSave":false,)"
    R"("isHapticsOn":true,"boughtNoAds":true,"costumeIndex":5,"nextCostumeProgression":37.25,)"
    R"("tabs":[[true,false,true],[true],[true,false,false,true,false,true],[true,true]],)"
    R"("seletectedIndex":[2,0,2147483647,-2147483648]})";

TEST(HexcapeSave, PrintsARecordAsOneLineOfJson) {
  const auto fresh = RunTool("hexcape-save", {"print", Corpus("bf-fresh.bin")});
  EXPECT_EQ(fresh.exitCode, 0) << fresh.err;
  EXPECT_EQ(fresh.out, kFresh + "\n");
  EXPECT_TRUE(fresh.err.empty());

  const auto absent = RunTool("hexcape-save", {"print", Corpus("bf-absent.bin")});
  EXPECT_EQ(absent.exitCode, 0);
  EXPECT_NE(absent.out.find(R"("nextCostumeProgression":-0.1,"tabs":null,"seletectedIndex":null})"),
            std::string::npos)
      << absent.out;

  const auto other = RunTool("hexcape-save", {"print", Corpus("bf-other.bin")});
  EXPECT_EQ(other.exitCode, 0);
  EXPECT_EQ(other.out, "null\n");
}

TEST(HexcapeSave, AFileThatCannotBeDecodedGetsOneErrorLine) {
  for (const std::string& file :
       {Corpus("damaged-truncated-300.bin"), Corpus("damaged-cycle.bin"),
        Corpus("damaged-garbage.bin"), Corpus("no-such-file.bin"), Corpus("")}) {
    const auto r = RunTool("hexcape-save", {"print", file});
    EXPECT_EQ(r.exitCode, 1) << file;
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("hexcape-save: "), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

TEST(HexcapeSave, WritesWhatItPrintsWithTheGamesWriter) {
  const std::string file = engine::DataFolder::File("save.bin");
  const auto w = RunTool("hexcape-save", {"write", file}, kVaried);
  ASSERT_EQ(w.exitCode, 0) << w.err;
  EXPECT_TRUE(w.out.empty() && w.err.empty());
  EXPECT_EQ(engine::ReadFileBytes(file), engine::ReadFileBytes(Corpus("bf-varied.bin")));
  EXPECT_EQ(RunTool("hexcape-save", {"print", file}).out, kVaried + "\n");

  // A repair keeps the previous file as the backup.
  ASSERT_EQ(RunTool("hexcape-save", {"write", file}, kFresh).exitCode, 0);
  EXPECT_EQ(engine::ReadFileBytes(file), engine::ReadFileBytes(Corpus("bf-fresh.bin")));
  EXPECT_EQ(engine::ReadFileBytes(file + ".bak"), engine::ReadFileBytes(Corpus("bf-varied.bin")));
}

TEST(HexcapeSave, BadJsonGetsOneErrorLineAndTouchesNoFile) {
  const std::string file = engine::DataFolder::File("save.bin");
  const std::string fresh = engine::DataFolder::File("new.bin");
  ASSERT_EQ(RunTool("hexcape-save", {"write", file}, kVaried).exitCode, 0);
  const auto before = engine::ReadFileBytes(file);
  auto with = [](const std::string& from, const std::string& to) {
    std::string s = kFresh;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const std::pair<std::string, std::string> cases[] = {
      {"{\"money\":", "not valid JSON"},
      {"[1,2]", "expected one JSON object"},
      {with(R"("keys":0,)", ""), "field keys: missing"},
      {with(R"("keys":0,)", R"("keys":0,"coins":3,)"), "field coins: not a field"},
      {with(R"("money":0)", R"("money":"0")"), "field money: expected a 32-bit integer"},
      {with(R"("money":0)", R"("money":2147483648)"), "field money"},
      {with(R"("level":0)", R"("level":1.5)"), "field level"},
      {with(R"("isNewSave":true)", R"("isNewSave":1)"), "field isNewSave: expected true or false"},
      {with(R"("nextCostumeProgression":0.0)", R"("nextCostumeProgression":1e300)"),
       "field nextCostumeProgression"},
      {with("[true,false],", "[true,0],"), "field tabs[1][1]"},
      {with("[true,false],", "7,"), "field tabs[1]"},
      {with(R"("tabs":[)", R"("tabs":{"a":[)"), "not valid JSON"},
      {with("[0,0,0]", "[0,false]"), "field seletectedIndex[1]"},
  };
  for (const auto& [input, error] : cases) {
    for (const std::string& target : {file, fresh}) {
      const auto r = RunTool("hexcape-save", {"write", target}, input);
      EXPECT_EQ(r.exitCode, 1) << input;
      EXPECT_EQ(Lines(r.err), 1) << r.err;
      EXPECT_NE(r.err.find(error), std::string::npos) << input << " -> " << r.err;
    }
    EXPECT_EQ(engine::ReadFileBytes(file), before);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_FALSE(std::filesystem::exists(file + ".bak"));
  }
}

TEST(HexcapeSave, ABadCommandLineGetsOneUsageLine) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"print"}, {"show", "x"}, {"write"}, {"print", "a", "b"}}) {
    const auto r = RunTool("hexcape-save", args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("usage: hexcape-save"), std::string::npos) << r.err;
  }
}

}  // namespace
