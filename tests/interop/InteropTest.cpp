// Our save reader and writer against .NET's BinaryFormatter, run on mono:
// the C# program writes records that we must read field for field, and
// reads the files we write.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataFolder.hpp"
#include "game/session/SaveCodec.hpp"
#include "game/session/SaveJson.hpp"
#include "tests/support/Process.hpp"

namespace {

using hexcape::testing::ProcessResult;
using hexcape::testing::RunProgram;
using nlohmann::json;

ProcessResult Net(const std::vector<std::string>& args) {
  std::vector<std::string> all{HEXCAPE_SAVE_INTEROP};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(HEXCAPE_MONO, all);
}

// Numbers compare by value (0 and 0.0 are equal); floats as floats.
json Parse(const std::string& text) {
  return json::parse(text);
}

struct Kind {
  const char* name;
  bool sameBytes;  // our writer gives BinaryFormatter's very bytes
};

void PrintTo(const Kind& k, std::ostream* os) {
  *os << k.name;
}

class Interop : public ::testing::TestWithParam<Kind> {};

TEST_P(Interop, WeReadWhatBinaryFormatterWritesAndItReadsWhatWeWrite) {
  const Kind kind = GetParam();
  const std::string theirs = engine::DataFolder::File("theirs.bin");
  const ProcessResult wrote = Net({"write", kind.name, theirs});
  ASSERT_EQ(wrote.exitCode, 0) << wrote.err;
  const auto bytes = engine::ReadFileBytes(theirs);
  ASSERT_TRUE(bytes.has_value());

  const game::SaveDecode ours = game::DecodeSave(*bytes);
  if (std::string(kind.name) == "other") {
    EXPECT_EQ(ours.status, game::SaveDecode::Status::OtherClass);
    EXPECT_EQ(wrote.out, "null\n");
    return;
  }
  ASSERT_EQ(ours.status, game::SaveDecode::Status::Record) << ours.error;
  EXPECT_EQ(Parse(game::SaveToJson(*ours.record)), Parse(wrote.out));

  const std::vector<std::uint8_t> written = game::EncodeSave(*ours.record);
  if (kind.sameBytes) {
    EXPECT_EQ(written, *bytes);
  }
  const std::string mine = engine::DataFolder::File("ours.bin");
  ASSERT_TRUE(engine::WriteFileAtomic(mine, std::span<const std::uint8_t>(written)));
  const ProcessResult read = Net({"print", mine});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(read.out, wrote.out);  // both printed by the C# program
}

INSTANTIATE_TEST_SUITE_P(Records, Interop,
                         ::testing::Values(Kind{"fresh", true}, Kind{"varied", true},
                                           Kind{"absent", true}, Kind{"holes", true},
                                           Kind{"shared", false}, Kind{"reordered", false},
                                           Kind{"large", true}, Kind{"other", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Interop, BinaryFormatterRejectsADamagedFileThatWeRejectToo) {
  // The reference point for our own strictness: .NET fails on a cut file.
  const std::string cut = engine::DataFolder::File("cut.bin");
  auto bytes = game::EncodeSave(game::MemorySystemData(2, std::vector<int>{3, 3}));
  bytes.resize(bytes.size() / 2);
  ASSERT_TRUE(engine::WriteFileAtomic(cut, std::span<const std::uint8_t>(bytes)));
  EXPECT_EQ(game::DecodeSave(bytes).status, game::SaveDecode::Status::Damaged);
  EXPECT_EQ(Net({"print", cut}).exitCode, 1);
}

}  // namespace
