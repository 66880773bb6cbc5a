// Every file of the fuzzing corpus, fed to the reader: none may crash it,
// the direct reader agrees with the graph reader, and every record it
// accepts survives a round trip.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/Nrbf.hpp"
#include "game/session/MemorySystem.hpp"
#include "game/session/SaveCodec.hpp"
#include "game/session/SaveLayout.hpp"
#include "tests/game/session/SaveFiles.hpp"

namespace {

TEST(SaveCorpus, EveryFileDecodesOrIsRejectedWithoutACrash) {
  const std::string dir = hexcape::testing::CorpusFile("");
  int files = 0, records = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    const auto bytes = engine::ReadFileBytes(entry.path().string()).value();
    ++files;
    const game::SaveDecode d = game::DecodeSave(bytes);
    const auto graph = engine::nrbf::Decode(bytes);
    const game::SaveDecode generic =
        graph.graph ? game::SaveFromGraph(*graph.graph) : game::SaveDecode{};
    EXPECT_EQ(d.status, generic.status) << name;
    EXPECT_EQ(d.record, generic.record) << name;
    if (const auto direct = game::layout::Decode(bytes)) {
      EXPECT_EQ(direct, generic.record) << name;
    }
    if (name.rfind("damaged-", 0) == 0) {
      EXPECT_EQ(d.status, game::SaveDecode::Status::Damaged) << name;
      EXPECT_FALSE(d.error.empty()) << name;
    }
    if (d.status != game::SaveDecode::Status::Record) continue;
    ++records;
    const game::SaveDecode again = game::DecodeSave(game::EncodeSave(*d.record));
    ASSERT_EQ(again.status, game::SaveDecode::Status::Record) << name << ": " << again.error;
    EXPECT_EQ(*again.record, *d.record) << name;
  }
  EXPECT_GT(files, 10);
  EXPECT_GT(records, 3);
}

}  // namespace
