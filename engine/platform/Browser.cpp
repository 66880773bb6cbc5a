/*
 * Opens web addresses with xdg-open. Open passes an address that IsOpenable accepts to the
 * launcher set by SetLauncher, or else to Spawn, which starts the program without a shell and does
 * not wait for it. With Spawn, true means only that the process started, not that a page was
 * shown.
 */
#include "engine/platform/Browser.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/Log.hpp"

extern char** environ;

namespace engine::Browser {

namespace {

testing::Launcher g_launcher;

// Only `s` is folded to lower case, so `prefix` must already be lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers borrow from `args`, which must stay unchanged until the spawn call returns.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Gives the child an empty standard input instead of the game's own.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (rc != 0) {
    Log::Error("Cannot start {}: {}", args[0], std::strerror(rc));
    return false;
  }
  // Reap the launcher when it exits, without holding up the caller.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace

bool IsOpenable(std::string_view url) {
  std::size_t rest;
  if (StartsWithNoCase(url, "https://")) {
    rest = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
  for (const char c : url) {
    const auto u = static_cast<unsigned char>(c);
    // Rejects spaces, control characters and DEL; bytes from 0x80 up pass.
    if (u <= 0x20 || u == 0x7F) return false;
  }
  return true;
}

bool Open(std::string_view url) {
  if (!IsOpenable(url)) {
    // Printed with its control characters escaped, so the line stays one line.
    std::string shown;
    for (const char c : url.substr(0, 200)) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u == 0x7F) {
        shown += fmt::format("\\x{:02x}", u);
      } else {
        shown += c;
      }
    }
    Log::Error("Refused to open \"{}\" in the browser: only http and https addresses are opened",
               shown);
    return false;
  }
  const std::vector<std::string> argv{"xdg-open", std::string(url)};
  return g_launcher ? g_launcher(argv) : Spawn(argv);
}

namespace testing {
void SetLauncher(Launcher launcher) {
  g_launcher = std::move(launcher);
}
}  // namespace testing

}  // namespace engine::Browser
