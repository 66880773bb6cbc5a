/*
 * Exercises loading, saving and deleting the player's save with real files in the data folder. A
 * typical test plants bytes with Put or SaveFile, calls MemorySystem, then compares three things:
 * the returned record, the captured log and the bytes left on disk. The damaged-file tests find
 * the files moved aside through DamagedCopies. The tests share the path given by the data folder,
 * and several count on finding no earlier save there. The last test works purely in memory, on
 * fitting a record to the store's tabs.
 */
#include "game/session/MemorySystem.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataFolder.hpp"
#include "game/session/SaveCodec.hpp"
#include "tests/game/session/SaveFiles.hpp"
#include "tests/support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Log::Level;
using game::MemorySystem;
using game::MemorySystemData;
using hexcape::testing::CorpusBytes;
using hexcape::testing::FreshRecord;
using hexcape::testing::VariedRecord;

// Asks the data folder anew on each call, so the path follows a folder switched by SetOverride in
// the middle of a test.
std::string SavePath() {
  return engine::DataFolder::File("save.bin");
}
// A file that cannot be read gives an empty vector, so a comparison with real bytes fails without
// a crash. An absent file and an empty one look the same here, so tests that care check existence
// separately.
std::vector<std::uint8_t> Bytes(const std::string& path) {
  return engine::ReadFileBytes(path).value_or(std::vector<std::uint8_t>{});
}
// Writes straight to the path and bypasses SaveFile, so it makes no backup and can plant damaged
// bytes. The stream is a temporary that closes at the end of the statement, which puts the bytes
// on disk before the next load.
void Put(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}
// "save.bin.damaged-<yyyymmdd>T<hhmmss>Z", and "-<n>" after it when taken.
bool IsDamagedName(const std::string& name) {
  const std::string prefix = "save.bin.damaged-";
  // In the shape a 'd' stands for one digit and other characters must match literally: eight
  // digits, T, six digits, Z, 16 characters in all.
  const std::string shape = "ddddddddTddddddZ";
  // The length check keeps the indexing in the loop below within the name.
  if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const char c = name[prefix.size() + i];
    // The cast matters because isdigit is undefined for a negative char.
    if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i])
      return false;
  }
  // What follows the time must be empty or a dash with at least one digit: "-2" passes, a lone "-"
  // fails on the size test.
  const std::string rest = name.substr(prefix.size() + shape.size());
  return rest.empty() || (rest.size() > 1 && rest[0] == '-' &&
                          std::all_of(rest.begin() + 1, rest.end(), ::isdigit));
}
// The damaged copies beside save.bin, oldest first.
std::vector<std::string> DamagedCopies() {
  // The time comes first in the pair, so the sort goes by last write time and falls back to the
  // name when two times are equal.
  std::vector<std::pair<fs::file_time_type, std::string>> found;
  for (const auto& e : fs::directory_iterator(engine::DataFolder::Path())) {
    const std::string name = e.path().filename().string();
    // The prefix leaves out the final dash, so a copy with a malformed name is still counted and
    // can then fail IsDamagedName.
    if (name.rfind("save.bin.damaged", 0) == 0) found.emplace_back(e.last_write_time(), name);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (const auto& f : found) names.push_back(engine::DataFolder::File(f.second));
  return names;
}

TEST(MemorySystem, SaveThenLoadGivesARecordEqualInEveryField) {
  MemorySystemData d = VariedRecord();
  (*d.tabs)[1].reset();
  // The record now has both a null tab and a tab with no slots. The two are different values and
  // must come back as such.
  d.tabs->push_back(MemorySystemData::Slots{});
  ASSERT_TRUE(MemorySystem::SaveFile(d));
  EXPECT_EQ(MemorySystem::Path(), engine::DataFolder::Path() + "/save.bin");
  const auto back = MemorySystem::LoadFile();
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, d);
  // Four tabs from VariedRecord plus the empty one added above.
  EXPECT_EQ(back->tabs->size(), 5u);
  EXPECT_FALSE((*back->tabs)[1].has_value());
  EXPECT_EQ((*back->tabs)[2]->size(), 6u);
}

TEST(MemorySystem, WithoutAFileLoadGivesNoneAndDeleteDoesNothing) {
  // A missing save is an ordinary state, so neither the loads nor the delete may write a log line.
  engine::Log::Capture log;
  EXPECT_FALSE(MemorySystem::LoadFile().has_value());
  MemorySystem::DeleteFile();
  EXPECT_FALSE(MemorySystem::LoadFile().has_value());
  EXPECT_TRUE(log.lines().empty());
}

TEST(MemorySystem, LoadingRemovesTheTemporaryFilesOfKilledSaves) {
  ASSERT_TRUE(MemorySystem::SaveFile(VariedRecord()));
  // Dates the files two minutes back, for access and for modification, so they look like leftovers
  // and not like the work of a save still running.
  const timeval twoMinutesAgo[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
  for (const char* name : {"save.bin.tmp-Ab12Zq", "save.bin.bak.tmp-Cd34Yx"}) {
    ASSERT_TRUE(engine::WriteFileAtomic(engine::DataFolder::File(name), std::string_view("x")));
    ::utimes(engine::DataFolder::File(name).c_str(), twoMinutesAgo);
  }
  // The cleanup is a side effect of loading, and must not stop the real save beside the leftovers
  // from being read.
  ASSERT_TRUE(MemorySystem::LoadFile().has_value());
  EXPECT_FALSE(fs::exists(engine::DataFolder::File("save.bin.tmp-Ab12Zq")));
  EXPECT_FALSE(fs::exists(engine::DataFolder::File("save.bin.bak.tmp-Cd34Yx")));
}

TEST(MemorySystem, DeleteRemovesTheFileAndItsBackup) {
  MemorySystem::SaveFile(FreshRecord());
  // The second save is what creates the backup, out of the file the first one wrote.
  MemorySystem::SaveFile(VariedRecord());
  ASSERT_TRUE(fs::exists(SavePath() + ".bak"));
  MemorySystem::DeleteFile();
  EXPECT_FALSE(fs::exists(SavePath()));
  EXPECT_FALSE(fs::exists(SavePath() + ".bak"));
  // With both files gone, there is nothing left to bring the record back from.
  EXPECT_FALSE(MemorySystem::LoadFile().has_value());
}

TEST(MemorySystem, ARootOfAnotherClassGivesNoneAndStaysInPlace) {
  // A readable file whose root is some other class does not count as damaged: the load gives no
  // record, logs no error, makes no copy and leaves the bytes as they are.
  const auto other = CorpusBytes("bf-other.bin");
  Put(SavePath(), other);
  engine::Log::Capture log;
  EXPECT_FALSE(MemorySystem::LoadFile().has_value());
  EXPECT_EQ(log.errors(), 0);
  EXPECT_EQ(Bytes(SavePath()), other);
  EXPECT_TRUE(DamagedCopies().empty());
}

TEST(MemorySystem, EachSaveKeepsThePreviousGoodFileAsBackup) {
  MemorySystemData d = FreshRecord();
  MemorySystem::SaveFile(d);
  EXPECT_FALSE(fs::exists(SavePath() + ".bak"));
  // Bytes are kept after each save, because the next save must carry exactly these over to the
  // backup.
  const auto first = Bytes(SavePath());
  d.money = 25;
  MemorySystem::SaveFile(d);
  EXPECT_EQ(Bytes(SavePath() + ".bak"), first);
  const auto second = Bytes(SavePath());
  d.money = 50;
  MemorySystem::SaveFile(d);
  EXPECT_EQ(Bytes(SavePath() + ".bak"), second);

  // A damaged file in place is kept aside, not taken as the backup.
  Put(SavePath(), CorpusBytes("damaged-truncated-300.bin"));
  d.money = 75;
  engine::Log::Capture log;
  // SaveFile inspects the file it is about to replace. Here it finds damage, logs one error and
  // moves the file aside.
  MemorySystem::SaveFile(d);
  EXPECT_EQ(log.errors(), 1);
  // The backup still holds money 25. The file with 50 was overwritten by the damaged bytes, and
  // taking those as the backup would have destroyed the last good copy.
  EXPECT_EQ(Bytes(SavePath() + ".bak"), second);
  ASSERT_EQ(DamagedCopies().size(), 1u);
  EXPECT_EQ(Bytes(DamagedCopies()[0]), CorpusBytes("damaged-truncated-300.bin"));
  EXPECT_EQ(MemorySystem::LoadFile()->money, 75);
}

TEST(MemorySystem, ADamagedFileIsMovedAsideAndTheBackupLoaded) {
  MemorySystemData d = FreshRecord();
  d.money = 40;
  MemorySystem::SaveFile(d);
  d.money = 90;
  MemorySystem::SaveFile(d);  // the backup holds 40
  const auto damaged = CorpusBytes("damaged-dangling.bin");
  Put(SavePath(), damaged);

  engine::Log::Capture log;
  const auto loaded = MemorySystem::LoadFile();
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->money, 40);
  // A single line carries the cause, the new name of the damaged file and the backup used. The
  // assertion also guards the lines()[0] in the message below.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.Count(Level::Error, "save.bin cannot be decoded (a reference to object id 77"), 1)
      << log.lines()[0].text;
  EXPECT_TRUE(log.Contains("moved it to save.bin.damaged"));
  EXPECT_TRUE(log.Contains("loaded save.bin.bak"));
  ASSERT_EQ(DamagedCopies().size(), 1u);
  EXPECT_EQ(Bytes(DamagedCopies()[0]), damaged);
  // The backup is back in place, and the next save leaves the damaged copy alone.
  EXPECT_EQ(MemorySystem::LoadFile()->money, 40);
  d.money = 95;
  // The load put a good file back at save.bin, so this save finds nothing damaged and adds no
  // second copy.
  MemorySystem::SaveFile(d);
  ASSERT_EQ(DamagedCopies().size(), 1u);
  EXPECT_EQ(Bytes(DamagedCopies()[0]), damaged);
  EXPECT_EQ(MemorySystem::LoadFile()->money, 95);
}

TEST(MemorySystem, AFileCutAtAnyOffsetGivesNoneOrTheBackupAndIsKeptAside) {
  const auto real = CorpusBytes("bf-varied.bin");
  ASSERT_FALSE(real.empty());
  // Cuts the file to each length from 0 bytes to one short of the whole, first without a backup,
  // then with one.
  for (const bool withBackup : {false, true}) {
    // Clears what the previous round left, so the round without a backup really has none.
    MemorySystem::DeleteFile();
    // Planted once for the whole round, so it must survive each load: the later cuts depend on it
    // too.
    if (withBackup) Put(SavePath() + ".bak", CorpusBytes("bf-fresh.bin"));
    for (std::size_t cut = 0; cut < real.size(); ++cut) {
      const std::vector<std::uint8_t> part(real.begin(),
                                           real.begin() + static_cast<std::ptrdiff_t>(cut));
      Put(SavePath(), part);
      // A new capture for each cut, so the error count below starts from zero.
      engine::Log::Capture log;
      const auto loaded = MemorySystem::LoadFile();
      ASSERT_EQ(loaded.has_value(), withBackup) << cut;
      if (withBackup) {
        EXPECT_EQ(*loaded, FreshRecord()) << cut;
      }
      EXPECT_EQ(log.errors(), 1) << cut;
      const auto copies = DamagedCopies();
      ASSERT_EQ(copies.size(), 1u) << cut;
      EXPECT_EQ(Bytes(copies[0]), part) << cut;
      // Without this the next cut would find two copies and the count of one would fail.
      fs::remove(copies[0]);
    }
  }
}

TEST(MemorySystem, ADamagedFileWithADamagedBackupGivesNone) {
  Put(SavePath(), CorpusBytes("damaged-garbage.bin"));
  Put(SavePath() + ".bak", CorpusBytes("damaged-version.bin"));
  engine::Log::Capture log;
  EXPECT_FALSE(MemorySystem::LoadFile().has_value());
  // Both failures are reported in one error, and the unusable backup stays where it is with its
  // bytes unchanged.
  ASSERT_EQ(log.errors(), 1);
  EXPECT_TRUE(log.Contains("save.bin.bak cannot be used either (unsupported format version 2"));
  EXPECT_TRUE(log.Contains("starting a fresh record"));
  EXPECT_EQ(Bytes(SavePath() + ".bak"), CorpusBytes("damaged-version.bin"));
}

TEST(MemorySystem, AFailureMidwayThroughASaveLeavesThePreviousFileIntact) {
  MemorySystemData d = VariedRecord();
  ASSERT_TRUE(MemorySystem::SaveFile(d));
  const auto before = Bytes(SavePath());
  const MemorySystemData changed = FreshRecord();
  const std::size_t size = game::EncodeSave(changed).size();
  // Stops the write before the first byte, after one, partway through and one byte short of the
  // end. The last limit comes from the encoded size of the record being saved.
  for (std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{200}, size - 1}) {
    engine::Log::Capture log;
    engine::testing::FailWritesAfter(after);
    EXPECT_FALSE(MemorySystem::SaveFile(changed));
    // The setting outlives the save, so it is switched off before the load and the next round.
    engine::testing::FailWritesAfter(std::nullopt);
    EXPECT_GE(log.errors(), 1);
    EXPECT_EQ(Bytes(SavePath()), before) << after;
    EXPECT_EQ(*MemorySystem::LoadFile(), d) << after;
  }
  // The folder may hold nothing but the save: no temporary files from the four failed attempts,
  // and no backup, as one save succeeded in all.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(engine::DataFolder::Path()))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"save.bin"});
}

TEST(MemorySystem, EveryDamagedFileIsKeptUnderANameOfItsOwn) {
  // Three damaged files within the same second: two found by loads (one
  // with more tabs than a record holds), one by a save.
  MemorySystemData tooMany;
  // Makes 4097 null tabs, one over the limit. EncodeSave still writes them, but the loader refuses
  // the result as damaged.
  tooMany.tabs.emplace(MemorySystemData::kMaxTabs + 1);
  const std::vector<std::vector<std::uint8_t>> damaged = {CorpusBytes("damaged-garbage.bin"),
                                                          game::EncodeSave(tooMany),
                                                          CorpusBytes("damaged-cycle.bin")};
  // One backup serves both loads, so the first must leave it usable for the second.
  Put(SavePath() + ".bak", CorpusBytes("bf-varied.bin"));
  engine::Log::Capture log;
  Put(SavePath(), damaged[0]);
  EXPECT_EQ(MemorySystem::LoadFile(), VariedRecord());
  Put(SavePath(), damaged[1]);
  EXPECT_EQ(MemorySystem::LoadFile(), VariedRecord());
  Put(SavePath(), damaged[2]);
  // The save meets the third damaged file itself: it moves it aside and still succeeds in writing
  // the new record.
  EXPECT_TRUE(MemorySystem::SaveFile(FreshRecord()));
  EXPECT_EQ(MemorySystem::LoadFile(), FreshRecord());

  ASSERT_EQ(log.errors(), 3);
  EXPECT_TRUE(log.Contains("(member tabs: expected at most 4096 tabs, got 4097)"));
  const auto copies = DamagedCopies();
  ASSERT_EQ(copies.size(), 3u);
  // Copies come oldest first and the files were planted in the order of the damaged list, so index
  // i names the same file in both. Distinct names show that no copy replaced an earlier one within
  // the same second.
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const std::string file = fs::path(copies[i]).filename().string();
    EXPECT_TRUE(IsDamagedName(file)) << file;
    EXPECT_TRUE(log.Contains("moved it to " + file)) << file;
    EXPECT_EQ(Bytes(copies[i]), damaged[i]) << file;
  }
}

TEST(MemorySystem, ARecordPastTheLimitsIsNotSaved) {
  ASSERT_TRUE(MemorySystem::SaveFile(VariedRecord()));
  const auto before = Bytes(SavePath());
  MemorySystemData tooMany = FreshRecord();
  // One record has too many selections, the other a tab with too many slots, so the two limits are
  // checked separately.
  tooMany.seletectedIndex->resize(MemorySystemData::kMaxTabs + 1);
  MemorySystemData tooLong = FreshRecord();
  (*tooLong.tabs)[1]->resize(MemorySystemData::kMaxSlots + 1);
  for (const MemorySystemData& d : {tooMany, tooLong}) {
    engine::Log::Capture log;
    // Such a file would be refused as damaged by the next load, so the save is turned down before
    // it touches the good file.
    EXPECT_FALSE(MemorySystem::SaveFile(d));
    EXPECT_EQ(log.Count(Level::Error, "which no file may hold: not saved"), 1);
    EXPECT_EQ(Bytes(SavePath()), before);
  }
}

TEST(MemorySystem, ADamagedFileThatCannotBeMovedAsideIsNotSavedOver) {
  // A name so long that the damaged copy's name is past the system's limit.
  const std::string path = engine::DataFolder::File(std::string(240, 's'));
  const auto damaged = CorpusBytes("damaged-cycle.bin");
  Put(path, damaged);
  Put(path + ".bak", CorpusBytes("bf-varied.bin"));
  engine::Log::Capture log;
  // The backup is still returned when the move fails, and the damaged file stays at its path.
  EXPECT_EQ(MemorySystem::LoadFileAt(path), VariedRecord());
  EXPECT_TRUE(log.Contains("could not move it to"));
  // Saving now would destroy the sole copy of the damaged bytes, so it is refused. The two errors
  // counted next are one from the load and one from this save.
  EXPECT_FALSE(MemorySystem::SaveFileAt(path, FreshRecord()));
  EXPECT_EQ(log.errors(), 2);
  EXPECT_TRUE(log.Contains("not saving over it"));
  EXPECT_EQ(Bytes(path), damaged);
  EXPECT_EQ(Bytes(path + ".bak"), CorpusBytes("bf-varied.bin"));
}

TEST(MemorySystem, AFileThatCannotBeReadIsLeftAloneAndNeverSavedOver) {
  // A folder at the path; and, when permissions apply (not as root), a
  // file nobody may read.
  std::vector<std::string> kinds = {"folder"};
  // Root reads files whatever their permission bits, so for root this kind would load normally and
  // the checks would fail.
  if (::geteuid() != 0) kinds.push_back("file without permissions");
  for (const std::string& kind : kinds) {
    for (const bool withBackup : {true, false}) {
      SCOPED_TRACE(kind + (withBackup ? " with a backup" : " without a backup"));
      // A new folder for each combination, so nothing left by one can affect the next.
      const hexcape::testing::TempDir dir;
      engine::DataFolder::SetOverride(dir.path());
      if (kind == "folder") {
        fs::create_directory(SavePath());
        // Content makes the folder impossible to delete with a plain remove, and shows afterwards
        // that it was left alone.
        Put(SavePath() + "/inside", {1, 2, 3});
      } else {
        Put(SavePath(), CorpusBytes("bf-fresh.bin"));
        ::chmod(SavePath().c_str(), 0);
      }
      if (withBackup) Put(SavePath() + ".bak", CorpusBytes("bf-varied.bin"));

      engine::Log::Capture log;
      const auto loaded = MemorySystem::LoadFile();
      EXPECT_EQ(loaded.has_value(), withBackup);
      if (loaded) {
        EXPECT_EQ(*loaded, VariedRecord());
      }
      // Failing to read is reported differently from failing to decode, again in one line that
      // also says what was used instead.
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_EQ(log.Count(Level::Error, "save.bin cannot be read ("), 1) << log.lines()[0].text;
      EXPECT_TRUE(log.Contains(withBackup ? "loaded save.bin.bak" : "starting a fresh record"));

      // Cleared so that the two errors counted below come from the save and the delete alone.
      log.Clear();
      EXPECT_FALSE(MemorySystem::SaveFile(FreshRecord()));
      MemorySystem::DeleteFile();
      EXPECT_EQ(log.errors(), 2);
      // Bytes that could not be read cannot be judged damaged, so nothing is moved aside.
      EXPECT_TRUE(DamagedCopies().empty());
      if (kind == "folder") {
        EXPECT_EQ(Bytes(SavePath() + "/inside"), (std::vector<std::uint8_t>{1, 2, 3}));
      } else {
        ::chmod(SavePath().c_str(), 0600);
        // POSIX lets a file be unlinked by whoever may write to its folder, even without rights on
        // the file itself. Finding the bytes here shows that DeleteFile held back by its own
        // choice. The mode had to be restored before they could be read.
        EXPECT_EQ(Bytes(SavePath()), CorpusBytes("bf-fresh.bin"));
      }
      EXPECT_FALSE(fs::exists(SavePath() + ".bak"));  // the backup was deleted
    }
  }
}

// One row for FitToStore: the stored tabs and selections, the store to fit them to, and the tabs
// and selections expected afterwards.
struct ShapeCase {
  const char* what;
  MemorySystemData::Tabs tabs;
  std::vector<std::int32_t> selected;
  // The number of slots in each store tab, so its length is the number of tabs.
  std::vector<int> store;
  MemorySystemData::Tabs wantTabs;
  std::vector<std::int32_t> wantSelected;
};

TEST(MemorySystemData, FitToStoreReconcilesTheStoredShape) {
  using S = MemorySystemData::Slots;
  // The rows fix the order of the steps. Take flags {1,1,0,1} with slot 3 selected and a store of
  // 3 slots: the flags are cut to {1,1,0}, the selection is clamped to 2, and as slot 2 is not
  // owned it falls back to 0. A selection already in range stays even on a locked slot. The first
  // slot becomes owned whenever the tab has one.
  const std::vector<ShapeCase> cases = {
      {"same shape", {S{true, true}, S{true}}, {1, 0}, {2, 1}, {S{true, true}, S{true}}, {1, 0}},
      {"slots added keep the flags", {S{true, true}}, {1}, {4}, {S{true, true, false, false}}, {1}},
      {"slots removed clamp the selection",
       {S{true, false, true, true}},
       {3},
       {3},
       {S{true, false, true}},
       {2}},
      {"a clamped selection on an unowned slot goes to the first",
       {S{true, true, false, true}},
       {3},
       {3},
       {S{true, true, false}},
       {0}},
      {"a negative selection", {S{true, true}}, {-5}, {2}, {S{true, true}}, {0}},
      {"a selection on a locked slot stays", {S{true, false}}, {1}, {2}, {S{true, false}}, {1}},
      {"the first slot is owned again", {S{false, true}}, {1}, {2}, {S{true, true}}, {1}},
      {"tabs added start fresh",
       {S{true, true}},
       {1},
       {2, 3},
       {S{true, true}, S{true, false, false}},
       {1, 0}},
      {"tabs removed", {S{true}, S{true, true}, S{true}}, {0, 1, 0}, {1}, {S{true}}, {0}},
      {"a null tab", {std::nullopt, S{true}}, {4, 0}, {2, 1}, {S{true, false}, S{true}}, {0, 0}},
      {"short selections", {S{true, true}, S{true}}, {}, {2, 1}, {S{true, true}, S{true}}, {0, 0}},
      {"a store tab without slots", {S{true, true}}, {1}, {0}, {S{}}, {0}},
  };
  for (const ShapeCase& c : cases) {
    MemorySystemData d;
    d.tabs = c.tabs;
    d.seletectedIndex = c.selected;
    d.FitToStore(c.store);
    EXPECT_EQ(d.tabs, c.wantTabs) << c.what;
    EXPECT_EQ(d.seletectedIndex, c.wantSelected) << c.what;
  }

  // A record with neither tabs nor selections ends up with those of a fresh one. The result tells
  // whether anything was changed: true here, false below for a record that already fits.
  MemorySystemData absent;
  EXPECT_TRUE(absent.FitToStore(std::vector<int>{4, 2, 5}));
  EXPECT_EQ(absent.tabs, FreshRecord().tabs);
  EXPECT_EQ(absent.seletectedIndex, FreshRecord().seletectedIndex);
  MemorySystemData fresh = FreshRecord();
  EXPECT_FALSE(fresh.FitToStore(std::vector<int>{4, 2, 5}));
}

}  // namespace
