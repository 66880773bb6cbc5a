/*
 * Makes a uniquely named folder for its owner's lifetime, then deletes it with its contents.
 */
#include "tests/support/TempDir.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace hexcape::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hexcape-test-XXXXXX").string();
  // mkdtemp writes the final name into pattern itself.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace hexcape::testing
