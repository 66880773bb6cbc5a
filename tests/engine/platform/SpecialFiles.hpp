// Files that are not regular files, made inside a test's own folder, and a
// guard for calls that might block on a FIFO.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

namespace hexcape::testing {

inline bool MakeFifo(const std::string& path) {
  return ::mkfifo(path.c_str(), 0644) == 0;
}

// A character device with /dev/full's numbers. Needs root (and a system
// that lets it make nodes): false otherwise.
inline bool MakeDevice(const std::string& path) {
  return ::geteuid() == 0 && ::mknod(path.c_str(), S_IFCHR | 0600, ::makedev(1, 7)) == 0;
}

inline mode_t KindAt(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Runs `call`, which must not block on the FIFO at `fifo`. If it is still
// running after a while, the FIFO is opened at both ends to let it go and the
// test fails.
inline void WithoutBlockingOn(const std::string& fifo, const std::function<void()>& call) {
  auto done = std::async(std::launch::async, call);
  if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return done.get();
  ADD_FAILURE() << "blocked on the FIFO " << fifo;
  // A writer gets its bytes taken while the FIFO is open here; a reader
  // gets the end of the data once it is closed.
  const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  done.wait_for(std::chrono::seconds(1));
  if (fd >= 0) ::close(fd);
  done.wait();
}

}  // namespace hexcape::testing
