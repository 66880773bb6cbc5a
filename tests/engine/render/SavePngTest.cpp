/*
 * Saves a small picture with SavePng and looks at the result on disk. A good path must yield a
 * file with the PNG signature; a bad one must give false and a single logged error, without
 * blocking and without changing what stood at the path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataFolder.hpp"
#include "engine/render/Renderer.hpp"
#include "tests/engine/platform/SpecialFiles.hpp"

namespace {

const std::vector<std::uint8_t> kPicture(4 * 3 * 4, 200);  // 4 x 3 RGBA

TEST(SavePng, WritesAWholePngFile) {
  const std::string path = engine::DataFolder::File("shot.png");
  ASSERT_TRUE(engine::SavePng(path, 4, 3, kPicture));
  const auto bytes = engine::ReadFileBytes(path);
  ASSERT_TRUE(bytes.has_value());
  // The eight bytes that the PNG format puts at the start of a file.
  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_GT(bytes->size(), signature.size());
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), bytes->begin()));
}

TEST(SavePng, AWriteThatCannotHappenIsAFailureWithOneLine) {
  // A missing folder, a folder, a FIFO (which must not block) and, where
  // nodes can be made, a device that fails every write, as /dev/full does.
  const std::string dir = engine::DataFolder::Path();
  std::filesystem::create_directory(dir + "/folder");
  ASSERT_TRUE(hexcape::testing::MakeFifo(dir + "/fifo"));
  std::vector<std::string> paths = {dir + "/missing/shot.png", dir + "/folder", dir + "/fifo"};
  if (hexcape::testing::MakeDevice(dir + "/full")) paths.push_back(dir + "/full");
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    // Noted before the call and compared after it, so a failed save can neither replace the
    // folder, FIFO or device nor leave a file behind. For the missing folder the kind is 0 both
    // times.
    const mode_t kind = hexcape::testing::KindAt(path);
    engine::Log::Capture log;
    hexcape::testing::WithoutBlockingOn(
        path, [&] { EXPECT_FALSE(engine::SavePng(path, 4, 3, kPicture)); });
    EXPECT_EQ(log.errors(), 1);
    EXPECT_EQ(
        log.Count(engine::Log::Level::Error, "Screenshot " + path + ": cannot write the file"), 1);
    EXPECT_EQ(hexcape::testing::KindAt(path), kind);
  }
}

}  // namespace
