/*
 * Replaces files by way of a temporary file and a rename, and reads whole regular files.
 * WriteFileAtomic lets FindTarget resolve links, then gives the final path to ReplaceFile;
 * ReadFile sorts failures through Failed, and ReadFileBytes and ReadFileText narrow its result to
 * an optional. RemoveStaleTempFiles recognises leftovers by the name ReplaceFile gives them, so
 * the ".tmp-" pattern and suffix length must stay the same in both.
 */
#include "engine/platform/AtomicFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include "engine/core/Log.hpp"

namespace engine {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit (ELOOP)
constexpr std::time_t kStaleSeconds = 60;
constexpr std::size_t kTempSuffix = 6;  // mkstemp's XXXXXX

std::optional<std::size_t> g_failAfter;

// "save.dat" gives ".", "/save.dat" gives "/", and "a/b/save.dat" gives "a/b".
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NotRegular(mode_t mode) {
  const char* kind = S_ISDIR(mode)    ? "a folder"
                     : S_ISFIFO(mode) ? "a FIFO"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISSOCK(mode) ? "a socket"
                                      : "a special file";
  return fmt::format("{}, not a regular file", kind);
}

// The file a write to `path` lands in: `path` itself, or the final target
// of the symbolic links it names; `mode` is empty when nothing is there yet.
struct Target {
  std::string path;
  std::optional<mode_t> mode;
};

bool FindTarget(const std::string& path, Target& target, std::string& why) {
  std::string p = path;
  // The bound is inclusive: 41 lookups allow 40 links and the file they end at, while a longer
  // chain or a loop ends in ELOOP.
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) {
      // ENOENT is not a failure here: the write will create the file, also where a dangling link
      // points. A missing folder passes too and is caught when mkstemp fails.
      if (errno != ENOENT) {
        why = std::strerror(errno);
        return false;
      }
      target = {p, std::nullopt};
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      target = {p, st.st_mode};
      return true;
    }
    std::error_code ec;
    const std::filesystem::path link = std::filesystem::read_symlink(p, ec);
    if (ec) {
      why = ec.message();
      return false;
    }
    // A relative link counts from the link's own folder, not the working directory: "/data/save"
    // pointing to "v2/save" becomes "/data/v2/save".
    p = link.is_absolute() ? link.string() : FolderOf(p) + "/" + link.string();
  }
  why = std::strerror(ELOOP);
  return false;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  std::size_t limit = size;
  if (g_failAfter && *g_failAfter < size) limit = *g_failAfter;
  std::size_t done = 0;
  while (done < limit) {
    const ssize_t n = ::write(fd, data + done, limit - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // With the test limit at 10 and 100 bytes to write, 10 reach the file and the call then fails;
  // errno is set because ReplaceFile takes its reason from there.
  if (limit < size) {
    errno = EIO;
    return false;
  }
  return true;
}

// Writes `bytes` to a fresh temporary file beside `path` and renames it over
// `path`, which is a regular file or nothing. On failure says why in `why`.
bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& why) {
  // Placed beside the target because rename cannot cross file systems. mkstemp fills in the X
  // characters in this string, so `tmp` then holds the real name.
  std::string tmp = path + ".tmp-XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  ::fchmod(fd, 0644);
  int error = 0;
  // The data must be on disk before the rename, or a crash could leave the new name on incomplete
  // contents. errno is saved at once, since close and unlink may change it.
  if (!WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) error = errno;
  // close can report a late write error, but it does not replace an earlier one.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    why = std::strerror(error);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    why = fmt::format("cannot put the new file in place ({})", std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place, so failing to open the folder does not turn the write into a
  // failure.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

FileRead Failed(int error, std::string reason = {}) {
  FileRead r;
  // ENOTDIR means that a parent in the path is not a folder, so nothing can exist at the path and
  // it counts as missing.
  r.status = error == ENOENT || error == ENOTDIR ? FileRead::Status::Missing
                                                 : FileRead::Status::Unreadable;
  r.error = error;
  r.reason = reason.empty() ? std::strerror(error) : std::move(reason);
  return r;
}

FileRead NotRegularFile(mode_t mode) {
  return Failed(S_ISDIR(mode) ? EISDIR : EINVAL, NotRegular(mode));
}

// The size is only a hint for the reservation; reading goes on until read returns 0, so a file
// that grew or reports size 0 is still read to its end. The vector may throw, which ReadFile
// catches.
bool ReadAll(int fd, std::size_t sizeHint, std::vector<std::uint8_t>& bytes) {
  bytes.reserve(sizeHint);
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
}

// For the prefix "save.dat.tmp-", "save.dat.tmp-a1B2c3" matches, while "save.dat.tmp-a1B2c" and
// "save.dat.tmp-a1B2c3.bak" do not.
bool IsTempName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kTempSuffix || !name.starts_with(prefix)) return false;
  for (char c : name.substr(prefix.size())) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes,
                     std::string& why) {
  if (path.empty()) {
    why = "the file has no name";
    return false;
  }
  Target target;
  if (!FindTarget(path, target, why)) return false;
  // Empty when `path` is no link; otherwise it begins the reason, as in "its link target /data/x
  // is a FIFO, not a regular file".
  const std::string link =
      target.path == path ? std::string() : fmt::format("its link target {} is ", target.path);
  // Writing a FIFO or a device in place could block or harm; a rename over
  // it would turn it into a file. Neither is ours to do.
  if (target.mode && !S_ISREG(*target.mode)) {
    why = link + NotRegular(*target.mode);
    return false;
  }
  if (!ReplaceFile(target.path, bytes, why)) {
    if (!link.empty()) why = fmt::format("writing its link target {}: {}", target.path, why);
    return false;
  }
  return true;
}

bool WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::string why;
  if (WriteFileAtomic(path, bytes, why)) return true;
  Log::Error("Cannot write {}: {}", path, why);
  return false;
}

bool WriteFileAtomic(const std::string& path, std::string_view text) {
  return WriteFileAtomic(
      path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

FileRead ReadFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Failed(errno);
  if (!S_ISREG(st.st_mode)) return NotRegularFile(st.st_mode);
  // Non-blocking, in case the path became a FIFO since the stat.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Failed(errno);
  FileRead r;
  int error = 0;
  if (::fstat(fd, &st) != 0) {
    // Held until after the close, which could overwrite errno. The branch for other kinds of file
    // leaves `error` at 0 so that its own result survives the check at the end.
    error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    r = NotRegularFile(st.st_mode);
  } else {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Caught here rather than by the caller so that the descriptor is still closed.
    try {
      if (ReadAll(fd, static_cast<std::size_t>(st.st_size), r.bytes)) {
        r.status = FileRead::Status::Read;
      } else {
        error = errno;
      }
    } catch (const std::bad_alloc&) {
      r = Failed(ENOMEM, "too large to read into memory");
    } catch (const std::length_error&) {
      r = Failed(ENOMEM, "too large to read into memory");
    }
  }
  ::close(fd);
  // Replaces the whole result, so bytes read before the error are dropped.
  if (error != 0) r = Failed(error);
  return r;
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path) {
  FileRead r = ReadFile(path);
  if (!r.ok()) {
    // Set again from the saved value, because calls made since the failure may have changed errno.
    errno = r.error;
    return std::nullopt;
  }
  return std::move(r.bytes);
}

std::optional<std::string> ReadFileText(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

int RemoveStaleTempFiles(const std::string& folder, const std::string& baseName) {
  const std::string prefix = baseName + ".tmp-";
  // With the clock at 1000 the limit is 940: a file modified at 939 goes, one at 940 stays.
  const std::time_t before = std::time(nullptr) - kStaleSeconds;
  int removed = 0;
  std::error_code ec;
  // A folder that cannot be opened sets `ec`, so the loop does not run and the result is 0.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::filesystem::path& entry = *it;
    const std::string name = entry.filename().string();
    if (!IsTempName(name, prefix)) continue;
    struct stat st {};
    const std::string path = entry.string();
    // lstat looks at the entry itself, so a symbolic link with a matching name is left alone.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_mtime >= before) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  if (removed > 0) {
    Log::Info("Removed {} unfinished temporary file(s) of {} in {}", removed, baseName, folder);
  }
  return removed;
}

namespace testing {
// nullopt lifts the limit; until then it applies to every later write.
void FailWritesAfter(std::optional<std::size_t> bytes) {
  g_failAfter = bytes;
}
}  // namespace testing

}  // namespace engine
