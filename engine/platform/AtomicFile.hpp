// Crash-safe file writes: the bytes go to a temporary file in the same
// folder, which is flushed to disk and renamed over the target; then the
// folder is flushed. A crash at any moment leaves the old file or the new
// one, never a partial one.
//
// Only regular files are replaced or read. A symbolic link is followed to
// its final target, which is the file replaced (the link stays); a FIFO, a
// device, a socket or a folder is refused with a reason, so nothing blocks
// and nothing that is not a file of ours becomes one.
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
// The same without the error line: on failure `why` says what went wrong
// (e.g. "No such file or directory", "a FIFO, not a regular file"), for a
// caller that reports the failure in its own words.
bool WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes,
                     std::string& why);

// What reading a whole file found.
struct FileRead {
  enum class Status : std::uint8_t {
    Read,        // `bytes` holds the whole file
    Missing,     // nothing at the path
    Unreadable,  // something is there but cannot be read: `reason` says why
  };
  Status status = Status::Missing;
  std::vector<std::uint8_t> bytes;
  int error = 0;       // errno of the failure (EISDIR or EINVAL for other kinds of file)
  std::string reason;  // e.g. "Permission denied", "a FIFO, not a regular file"

  bool ok() const { return status == Status::Read; }
  bool missing() const { return status == Status::Missing; }
  bool unreadable() const { return status == Status::Unreadable; }
};

// Reads the regular file at `path` (through symbolic links) without ever
// blocking: anything else is Unreadable.
FileRead ReadFile(const std::string& path);

// The whole file, or nullopt when it is missing or unreadable (errno tells
// why; ReadFile tells which).
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path);
std::optional<std::string> ReadFileText(const std::string& path);

// Removes the temporary files WriteFileAtomic left in `folder` for
// `baseName` when a write was killed ("<baseName>.tmp-XXXXXX" regular files
// older than a minute, so a write in progress elsewhere is spared). For the
// owner of a data file to call at start; returns how many were removed.
int RemoveStaleTempFiles(const std::string& folder, const std::string& baseName);

namespace testing {
// Test hook: when set, the writer fails after writing this many bytes of the
// temporary file, as a crash midway through a save would.
void FailWritesAfter(std::optional<std::size_t> bytes);
}  // namespace testing

}  // namespace engine
