/*
 * Checks file writing that replaces a file as a whole or leaves it untouched, reading that tells
 * missing from unreadable, the clean-up of old temporary files, and the choice of data folder.
 * Most tests build a small folder of files, links or special nodes, call the engine, then compare
 * the full folder listing, so a leftover temporary file shows up as an extra name. These listings
 * need a data folder that is empty when the test starts. Log captures are scoped tightly so that
 * each count belongs to one operation.
 */
#include "engine/platform/AtomicFile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/platform/DataFolder.hpp"
#include "tests/engine/platform/SpecialFiles.hpp"

namespace {

namespace fs = std::filesystem;

// Sorted because directory iteration has no defined order. Folders and links are listed too, but
// the contents of subfolders are not, and a missing folder throws.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Holds the write failure for one scope. The setting is global, so the destructor must lift it
// even when an ASSERT leaves the test early, or later tests could not write.
struct FailWrites {
  explicit FailWrites(std::size_t after) { engine::testing::FailWritesAfter(after); }
  ~FailWrites() { engine::testing::FailWritesAfter(std::nullopt); }
};

TEST(AtomicFile, WritesAndReplacesAWholeFile) {
  const std::string path = engine::DataFolder::File("a.txt");
  // The first text is longer than the second (21 characters against 6), so overwriting in place
  // without truncating would leave a visible tail.
  ASSERT_TRUE(engine::WriteFileAtomic(path, std::string_view("first version, longer")));
  ASSERT_TRUE(engine::WriteFileAtomic(path, std::string_view("second")));
  EXPECT_EQ(engine::ReadFileText(path), "second");
  EXPECT_EQ(FilesIn(engine::DataFolder::Path()), std::vector<std::string>{"a.txt"});
  ASSERT_TRUE(engine::WriteFileAtomic(path, std::string_view()));
  // An empty file reads back as a present but empty vector, which is different from the nullopt of
  // a failed read.
  EXPECT_EQ(engine::ReadFileBytes(path), std::vector<std::uint8_t>{});
}

TEST(AtomicFile, AFailureMidwayLeavesTheOldFileAndNoTemporaryFile) {
  const std::string path = engine::DataFolder::File("save.bin");
  ASSERT_TRUE(engine::WriteFileAtomic(path, std::string_view("old contents")));
  // Each pass fails at a different point, starting with no progress at all. The guard ends with
  // the pass, so every pass starts from the same intact old file.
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
  // The writer does not create missing parent folders; it fails and logs once.
  EXPECT_FALSE(
      engine::WriteFileAtomic(engine::DataFolder::File("missing/x.bin"), std::string_view("x")));
  EXPECT_EQ(log.errors(), 1);
  EXPECT_FALSE(engine::ReadFileBytes(engine::DataFolder::File("missing/x.bin")).has_value());
  EXPECT_FALSE(engine::ReadFileBytes(engine::DataFolder::Path()).has_value());  // a folder
}

TEST(AtomicFile, ASymbolicLinkIsFollowedAndItsTargetReplaced) {
  // link -> chain -> real (relative links), and an absolute link into another
  // folder: the final target gets the bytes, the links stay links, and the
  // temporary file lives beside the target (no leftovers anywhere).
  const std::string dir = engine::DataFolder::Path();
  fs::create_directory(dir + "/other");
  ASSERT_TRUE(engine::WriteFileAtomic(dir + "/real", std::string_view("old")));
  ASSERT_TRUE(engine::WriteFileAtomic(dir + "/other/far", std::string_view("old")));
  fs::create_symlink("real", dir + "/chain");
  fs::create_symlink("chain", dir + "/link");
  fs::create_symlink(dir + "/other/far", dir + "/abs");
  // The target does not exist yet but its folder does, so writing through this link must create
  // other/new. The link to missing/x further down differs in that its folder is absent too.
  fs::create_symlink("other/new", dir + "/dangling");

  for (const auto& [link, target] : std::vector<std::pair<std::string, std::string>>{
           {"link", "real"}, {"abs", "other/far"}, {"dangling", "other/new"}}) {
    SCOPED_TRACE(link);
    ASSERT_TRUE(engine::WriteFileAtomic(dir + "/" + link, std::string_view("new")));
    EXPECT_TRUE(fs::is_symlink(dir + "/" + link));
    EXPECT_EQ(engine::ReadFileText(dir + "/" + target), "new");
  }
  EXPECT_TRUE(fs::is_symlink(dir + "/chain"));
  EXPECT_EQ(FilesIn(dir),
            (std::vector<std::string>{"abs", "chain", "dangling", "link", "other", "real"}));
  EXPECT_EQ(FilesIn(dir + "/other"), (std::vector<std::string>{"far", "new"}));

  // A link into a missing folder, and a loop of links, fail with one line.
  fs::create_symlink("missing/x", dir + "/nowhere");
  // This link points at itself, so following it never reaches a file and the writer has to give
  // up.
  fs::create_symlink("loop", dir + "/loop");
  for (const char* name : {"nowhere", "loop"}) {
    engine::Log::Capture log;
    EXPECT_FALSE(engine::WriteFileAtomic(dir + "/" + name, std::string_view("x"))) << name;
    // The error must name the path the caller passed, not only the place where resolving the link
    // ended.
    EXPECT_EQ(log.Count(engine::Log::Level::Error, dir + "/" + name), 1) << name;
    EXPECT_TRUE(fs::is_symlink(dir + "/" + name)) << name;
  }
}

// Writing or reading something that is not a regular file is refused with
// one line naming the path and the kind of file; the node stays as it was,
// and nothing blocks on a FIFO.
void ExpectRefused(const std::string& path, const std::string& kind) {
  // Taken before the write, so the comparison below shows that the refused node was not replaced
  // by a regular file.
  const mode_t before = hexcape::testing::KindAt(path);
  {
    // The capture lives only for the write, so its error count does not include anything logged by
    // the read below.
    engine::Log::Capture log;
    hexcape::testing::WithoutBlockingOn(
        path, [&] { EXPECT_FALSE(engine::WriteFileAtomic(path, std::string_view("bytes"))); });
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // case.
    ASSERT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.Contains(path));
    EXPECT_TRUE(log.Contains(kind + ", not a regular file")) << log.lines()[0].text;
  }
  EXPECT_EQ(hexcape::testing::KindAt(path), before);
  engine::FileRead read;
  hexcape::testing::WithoutBlockingOn(path, [&] { read = engine::ReadFile(path); });
  EXPECT_TRUE(read.unreadable());
  EXPECT_EQ(read.reason, kind + ", not a regular file");
}

TEST(AtomicFile, OtherKindsOfFileAreRefusedAndLeftAsTheyAre) {
  const std::string dir = engine::DataFolder::Path();
  ASSERT_TRUE(hexcape::testing::MakeFifo(dir + "/fifo"));
  fs::create_directory(dir + "/folder");
  // The refusal must look through the link: the expected kind is that of the target, a FIFO.
  fs::create_symlink("fifo", dir + "/to-fifo");
  for (const auto& [name, kind] : std::vector<std::pair<std::string, std::string>>{
           {"fifo", "a FIFO"}, {"folder", "a folder"}, {"to-fifo", "a FIFO"}}) {
    SCOPED_TRACE(name);
    ExpectRefused(dir + "/" + name, kind);
  }
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"fifo", "folder", "to-fifo"}));
}

TEST(AtomicFile, ADeviceNodeIsRefusedAndLeftAsItIs) {
  const std::string device = engine::DataFolder::File("full");
  // Making a device node usually needs root rights, so the test is skipped where that fails.
  if (!hexcape::testing::MakeDevice(device)) GTEST_SKIP() << "cannot make a device node here";
  ExpectRefused(device, "a character device");
  EXPECT_EQ(FilesIn(engine::DataFolder::Path()), std::vector<std::string>{"full"});
}

TEST(AtomicFile, ReadingTellsAMissingFileFromAnUnreadableOne) {
  const std::string dir = engine::DataFolder::Path();
  ASSERT_TRUE(engine::WriteFileAtomic(dir + "/file", std::string_view("abc")));
  const engine::FileRead ok = engine::ReadFile(dir + "/file");
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(ok.bytes, (std::vector<std::uint8_t>{'a', 'b', 'c'}));

  // Three ways to be absent: no such name, a path that goes through a regular file as if it were a
  // folder, and a missing parent folder. The second usually gives ENOTDIR instead of ENOENT, yet
  // must count as missing too.
  for (const std::string missing : {"none", "file/below", "gone/x"}) {
    const engine::FileRead r = engine::ReadFile(dir + "/" + missing);
    EXPECT_TRUE(r.missing()) << missing << ": " << r.reason;
  }

  const engine::FileRead folder = engine::ReadFile(dir);
  EXPECT_TRUE(folder.unreadable());
  // A folder exists, so it is unreadable and not missing, with the matching system error kept for
  // the caller.
  EXPECT_EQ(folder.error, EISDIR);

  // Without permission (root reads anything, so only as another user).
  if (::geteuid() != 0) {
    ::chmod((dir + "/file").c_str(), 0);
    const engine::FileRead denied = engine::ReadFile(dir + "/file");
    EXPECT_TRUE(denied.unreadable());
    EXPECT_EQ(denied.error, EACCES);
    EXPECT_FALSE(engine::ReadFileBytes(dir + "/file").has_value());
    // ReadFileBytes returns only an optional, so the cause travels in errno. Put no call between
    // the read and this check, as it could overwrite the value.
    EXPECT_EQ(errno, EACCES);
  }
}

TEST(AtomicFile, StaleTemporaryFilesOfOneFileAreRemoved) {
  const std::string dir = engine::DataFolder::Path();
  // Creates a file and, if old is set, moves its access and modification times back 120 seconds,
  // so that it counts as stale.
  const auto make = [&](const std::string& name, bool old) {
    ASSERT_TRUE(engine::WriteFileAtomic(dir + "/" + name, std::string_view("x")));
    if (!old) return;
    const timeval twoMinutesAgo[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    ::utimes((dir + "/" + name).c_str(), twoMinutesAgo);
  };
  // The real save file is just as old as the stale ones, so age alone must not be enough to remove
  // a file.
  make("save.bin", true);
  make("save.bin.tmp-Ab12Zq", true);   // a killed write: removed
  make("save.bin.tmp-Cd34Yx", false);  // a write that may be going on
  // The suffix has five characters, where the removed name has six after "tmp-". The next name has
  // a further ending after the six, and the one after that belongs to a different file.
  make("save.bin.tmp-short", true);    // not one of ours
  make("save.bin.tmp-Ab12Zq.keep", true);
  make("other.bin.tmp-Ef56Wv", true);
  fs::create_directory(dir + "/save.bin.tmp-Gh78Uu");
  {
    engine::Log::Capture log;
    // Only save.bin.tmp-Ab12Zq has both the right name and the age, hence one removal.
    EXPECT_EQ(engine::RemoveStaleTempFiles(dir, "save.bin"), 1);
    EXPECT_EQ(log.errors(), 0);
  }
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{
                              "other.bin.tmp-Ef56Wv", "save.bin", "save.bin.tmp-Ab12Zq.keep",
                              "save.bin.tmp-Cd34Yx", "save.bin.tmp-Gh78Uu", "save.bin.tmp-short"}));
  // A missing folder counts as nothing to remove, not as a failure.
  EXPECT_EQ(engine::RemoveStaleTempFiles(dir + "/missing", "save.bin"), 0);
}

TEST(DataFolder, FollowsTheOverrideThenTheEnvironmentAndCreatesTheFolder) {
  const std::string base = engine::DataFolder::Path();
  const char* oldData = std::getenv("HEXCAPE_DATA_DIR");
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // The values are copied because the setenv calls below may invalidate the pointers from getenv.
  // After that the pointers serve only to tell whether a variable was set.
  const std::string keepData = oldData ? oldData : "", keepXdg = oldXdg ? oldXdg : "";

  engine::DataFolder::SetOverride("");
  ::setenv("HEXCAPE_DATA_DIR", "", 1);
  ::setenv("XDG_DATA_HOME", (base + "/xdg").c_str(), 1);
  // Here XDG_DATA_HOME decides, with a hexcape subfolder added to it. Asking for the path also
  // creates the folder, which the next check relies on.
  EXPECT_EQ(engine::DataFolder::Path(), base + "/xdg/hexcape");
  EXPECT_TRUE(fs::is_directory(base + "/xdg/hexcape"));

  ::setenv("HEXCAPE_DATA_DIR", (base + "/env/").c_str(), 1);
  // The variable ends in a slash, but the joined path must contain only one. No hexcape subfolder
  // is added in this case.
  EXPECT_EQ(engine::DataFolder::File("save.bin"), base + "/env/save.bin");

  // HEXCAPE_DATA_DIR is still set at this point, so the result shows that the override wins over
  // it.
  engine::DataFolder::SetOverride(base + "/cli");
  EXPECT_EQ(engine::DataFolder::Path(), base + "/cli");
  EXPECT_TRUE(fs::is_directory(base + "/cli"));

  // A variable that was not set before is removed again instead of being left behind as an empty
  // one.
  if (oldData)
    ::setenv("HEXCAPE_DATA_DIR", keepData.c_str(), 1);
  else
    ::unsetenv("HEXCAPE_DATA_DIR");
  if (oldXdg)
    ::setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  // Points the data folder back at the one the test started with, since the override outlives the
  // test.
  engine::DataFolder::SetOverride(base);
}

}  // namespace
