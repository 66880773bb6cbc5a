// Crash-safe file writes: the bytes go to a temporary file in the same
// folder, which is flushed to disk and renamed over the target; then the
// folder is flushed. A crash at any moment leaves the old file or the new
// one, never a partial one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Writes `bytes` to `path`. On failure logs one error line, leaves the old
// file untouched, removes the temporary file and returns false.
bool WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes);
bool WriteFileAtomic(const std::string& path, std::string_view text);

// The whole file, or nullopt when it does not exist, is not a regular file
// or cannot be read (errno tells why).
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path);
std::optional<std::string> ReadFileText(const std::string& path);

namespace testing {
// Test hook: when set, the writer fails after writing this many bytes of the
// temporary file, as a crash midway through a save would.
void FailWritesAfter(std::optional<std::size_t> bytes);
}  // namespace testing

}  // namespace engine
