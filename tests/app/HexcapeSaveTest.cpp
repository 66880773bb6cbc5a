/*
 * Runs hexcape-save, which prints a binary save as one line of JSON and writes such JSON, read
 * from standard input, back as a save. kFresh and kVaried are the JSON forms of two corpus files,
 * so both directions are checked against the same pairs, byte for byte. Input that cannot be used
 * gives code 1 and one error line, and a wrong command line gives code 2. Several tests share the
 * name save.bin in the data folder, and some need that file or its backup to be absent at first,
 * so each test must start with a folder free of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataFolder.hpp"
#include "game/session/SaveCodec.hpp"
#include "tests/support/Process.hpp"

namespace {

using hexcape::testing::RunTool;

// An empty name gives the corpus folder itself, which one test uses as a path that is no file.
std::string Corpus(const std::string& name) {
  return std::string(HEXCAPE_SOURCE_DIR) + "/tests/fuzz/save/" + name;
}
// Counts newlines, so a message without its final newline would count as no line.
int Lines(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

// The pieces join into one line without spaces. Key order, the spelling of each key and the form
// 0.0 all matter, because the tool's output is compared with this text and other tests edit it by
// searching for fragments.
const std::string kFresh =
    R"({"money":0,"keys":0,"level":0,"levelDisplay":1,"isNewSession":true,"isNewSave":true,"isHapticsOn":false,)"
    R"("boughtNoAds":false,"costumeIndex":0,"nextCostumeProgression":0.0,)"
    R"("tabs":[[true,false,false,false],[true,false],[true,false,false,false,false]],"seletectedIndex":[0,0,0]})";
// Covers what the fresh record does not: a negative number, both limits of a 32-bit integer, a
// fraction, and four tabs of different lengths.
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

  // Absent arrays are printed as null, not as empty lists, so the two stay distinct.
  const auto absent = RunTool("hexcape-save", {"print", Corpus("bf-absent.bin")});
  EXPECT_EQ(absent.exitCode, 0);
  EXPECT_NE(absent.out.find(R"("nextCostumeProgression":-0.1,"tabs":null,"seletectedIndex":null})"),
            std::string::npos)
      << absent.out;

  // This file prints null and still counts as a success, unlike the damaged files of the next
  // test.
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
  // Equal bytes, not just equal fields, are required: the tool must produce the same encoding as
  // the corpus file.
  EXPECT_EQ(engine::ReadFileBytes(file), engine::ReadFileBytes(Corpus("bf-varied.bin")));
  EXPECT_EQ(RunTool("hexcape-save", {"print", file}).out, kVaried + "\n");

  // A repair keeps the previous file as the backup.
  ASSERT_EQ(RunTool("hexcape-save", {"write", file}, kFresh).exitCode, 0);
  EXPECT_EQ(engine::ReadFileBytes(file), engine::ReadFileBytes(Corpus("bf-fresh.bin")));
  // The second write replaced the varied record, so the backup must hold the bytes of the first
  // one.
  EXPECT_EQ(engine::ReadFileBytes(file + ".bak"), engine::ReadFileBytes(Corpus("bf-varied.bin")));
}

TEST(HexcapeSave, BadJsonGetsOneErrorLineAndTouchesNoFile) {
  const std::string file = engine::DataFolder::File("save.bin");
  const std::string fresh = engine::DataFolder::File("new.bin");
  ASSERT_EQ(RunTool("hexcape-save", {"write", file}, kVaried).exitCode, 0);
  const auto before = engine::ReadFileBytes(file);
  // Edits a copy of kFresh at the first place where from occurs. The fragment must be there:
  // otherwise find returns npos and replace throws std::out_of_range.
  auto with = [](const std::string& from, const std::string& to) {
    std::string s = kFresh;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // The edits rely on where a fragment first matches. "[true,false]," skips the first tab, which
  // has four values, and hits the second, so the error names tabs[1], or tabs[1][1] when the 0
  // stands in its second place. 2147483648 is one past the largest 32-bit integer, and the brace
  // opened after "tabs" is never closed, which makes the whole text invalid.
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
    // Each input is tried on a save that exists and on a path that does not.
    for (const std::string& target : {file, fresh}) {
      const auto r = RunTool("hexcape-save", {"write", target}, input);
      EXPECT_EQ(r.exitCode, 1) << input;
      EXPECT_EQ(Lines(r.err), 1) << r.err;
      EXPECT_NE(r.err.find(error), std::string::npos) << input << " -> " << r.err;
    }
    EXPECT_EQ(engine::ReadFileBytes(file), before);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    // The one write that succeeded found no earlier file, so a backup here would mean that a
    // refused input had already begun to replace the save.
    EXPECT_FALSE(std::filesystem::exists(file + ".bak"));
  }
}

TEST(HexcapeSave, WritesBackTheLargestFloatItPrinted) {
  // The file .NET writes for a record whose progression is the largest float.
  game::MemorySystemData d;
  d.nextCostumeProgression = std::numeric_limits<float>::max();
  const std::string file = engine::DataFolder::File("save.bin");
  // Encoded here and not with the tool, so the expected bytes do not depend on the command under
  // test.
  const auto bytes = game::EncodeSave(d);
  ASSERT_TRUE(engine::WriteFileAtomic(file, std::span<const std::uint8_t>(bytes)));
  const auto printed = RunTool("hexcape-save", {"print", file});
  ASSERT_EQ(printed.exitCode, 0) << printed.err;
  EXPECT_NE(printed.out.find(R"("nextCostumeProgression":3.4028235e+38,)"), std::string::npos)
      << printed.out;

  const std::string copy = engine::DataFolder::File("copy.bin");
  // The shortest text for this float, 3.4028235e+38, is slightly above the float's exact value of
  // about 3.40282347e+38 when read as a double. The writer must accept it and round it back to the
  // same float, not call it too large.
  const auto written = RunTool("hexcape-save", {"write", copy}, printed.out);
  ASSERT_EQ(written.exitCode, 0) << written.err;
  EXPECT_EQ(engine::ReadFileBytes(copy), bytes);
}

TEST(HexcapeSave, JsonNestedTooDeepOrANumberOfManyDigitsGetsOneShortLine) {
  const std::string file = engine::DataFolder::File("save.bin");
  auto with = [](const std::string& money) {
    std::string s = kFresh;
    // 9 is the length of the fragment "money":0 with its quotes, so the old value goes and the new
    // one takes its place.
    s.replace(s.find(R"("money":0)"), 9, R"("money":)" + money);
    return s;
  };
  // A 1 with 308 zeros still fits a double, so it parses and the field check refuses it. With 309
  // zeros it is past the largest double, so the parser itself stops, and its message shows only
  // the first digits.
  const std::pair<std::string, std::string> cases[] = {
      {with(std::string(200000, '[') + std::string(200000, ']')),
       "standard input: not valid JSON: nested more than 64 levels deep"},
      {with("1" + std::string(308, '0')), "field money: expected a 32-bit integer, got 1e+308"},
      {with("1" + std::string(309, '0')), "number overflow parsing '100000000000000000000000...'"},
  };
  for (const auto& [input, error] : cases) {
    const auto r = RunTool("hexcape-save", {"write", file}, input);
    EXPECT_EQ(r.exitCode, 1) << error;
    // The failure text is cut to 300 characters, since a tool that echoed its input would flood
    // the log with up to 400,000 brackets.
    EXPECT_EQ(Lines(r.err), 1) << r.err.substr(0, 300);
    EXPECT_NE(r.err.find(error), std::string::npos) << r.err.substr(0, 300);
    EXPECT_LT(r.err.size(), 200u);
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

TEST(HexcapeSave, WriteSaysWhenItMovesADamagedFileAsideAndLeavesAnUnreadableOneAlone) {
  const std::string file = engine::DataFolder::File("save.bin");
  const auto damaged = engine::ReadFileBytes(Corpus("damaged-cycle.bin"));
  // The optional is tested before it is dereferenced, so a missing corpus file fails the
  // assertion.
  ASSERT_TRUE(damaged && engine::WriteFileAtomic(file, std::span<const std::uint8_t>(*damaged)));
  const auto r = RunTool("hexcape-save", {"write", file}, kFresh);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("hexcape-save: save.bin cannot be decoded ("), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("moved it to save.bin.damaged-"), std::string::npos) << r.err;
  EXPECT_EQ(engine::ReadFileBytes(file), engine::ReadFileBytes(Corpus("bf-fresh.bin")));
  // Takes the name of the moved file out of the message, from "save.bin.damaged-" up to the next
  // space, as its ending is not known beforehand.
  const auto name = r.err.substr(r.err.find("save.bin.damaged-"));
  const std::string copy = engine::DataFolder::File(name.substr(0, name.find(' ')));
  // The file set aside must keep the damaged bytes exactly, so nothing of the old save is lost.
  EXPECT_EQ(engine::ReadFileBytes(copy), damaged) << copy;

  // A folder at the path: nothing is written over it.
  const std::string folder = engine::DataFolder::File("folder.bin");
  std::filesystem::create_directory(folder);
  const auto refused = RunTool("hexcape-save", {"write", folder}, kFresh);
  // A damaged file is moved and the write succeeds with a note; a path that cannot be read at all
  // stops the write with code 1.
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(Lines(refused.err), 1) << refused.err;
  EXPECT_NE(refused.err.find("folder.bin cannot be read ("), std::string::npos) << refused.err;
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// No command, a command without its path, an unknown command, and one path too many.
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
