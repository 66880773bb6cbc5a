/*
 * Checks which addresses may be opened and how they reach xdg-open. Some tests swap the launcher
 * for a recorder and look at the argument list; others change PATH so that a real process start
 * finds a script or nothing at all. Both the launcher and PATH are process-wide, so small guard
 * objects restore them when the test ends.
 */
#include "engine/platform/Browser.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "tests/support/TempDir.hpp"

namespace {

namespace Browser = engine::Browser;
using engine::Log::Capture;

// Records argument lists and starts nothing; returning true makes Open see a successful launch.
// The launcher keeps a pointer to this object, so the object must stay in place until its
// destructor removes the launcher.
class RecordedLaunches {
 public:
  RecordedLaunches() {
    Browser::testing::SetLauncher([this](const std::vector<std::string>& argv) {
      launches.push_back(argv);
      return true;
    });
  }
  ~RecordedLaunches() { Browser::testing::SetLauncher({}); }
  std::vector<std::vector<std::string>> launches;
};

// Puts `folder` first on PATH while it lives.
class PathPrefix {
 public:
  // With only set, the old PATH is left out, so an xdg-open installed on the machine cannot be
  // found.
  explicit PathPrefix(const std::string& folder, bool only = false) {
    const char* old = std::getenv("PATH");
    saved_ = old ? old : "";
    ::setenv("PATH", only ? folder.c_str() : (folder + ":" + saved_).c_str(), 1);
  }
  ~PathPrefix() { ::setenv("PATH", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

TEST(Browser, RefusesEveryAddressThatIsNotHttpWithoutStartingAnything) {
  RecordedLaunches recorded;
  const std::vector<std::string> refused = {
      "",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "ftp://example.com/",
      "mailto:someone@example.com",
      "example.com",
      "http://",
      "https:///path-only",
      "--help https://example.com",
      "https://example.com/a b",
      "https://example.com/\n--new-window",
      "httpx://example.com",
  };
  for (const std::string& url : refused) {
    Capture capture;
    EXPECT_FALSE(Browser::Open(url)) << url;
    EXPECT_EQ(capture.errors(), 1) << url;
    ASSERT_EQ(capture.lines().size(), 1u);
    // One of the addresses contains a newline, which must not split the log message into two
    // lines.
    EXPECT_EQ(capture.lines()[0].text.find('\n'), std::string::npos);
  }
  EXPECT_TRUE(recorded.launches.empty());
}

TEST(Browser, PassesTheAddressAsOneArgumentToXdgOpen) {
  RecordedLaunches recorded;
  // Quotes, semicolons, backticks and $( ) would all mean something to a shell; they must arrive
  // unchanged within one argument.
  const std::string tricky = "https://example.com/privacy?a=1;b=$(id)&c=`x`|d'e\"";
  EXPECT_TRUE(Browser::Open(tricky));
  // The scheme is matched without regard to case, and the address is passed on as written.
  EXPECT_TRUE(Browser::Open("HTTP://Example.com"));
  ASSERT_EQ(recorded.launches.size(), 2u);
  EXPECT_EQ(recorded.launches[0], (std::vector<std::string>{"xdg-open", tricky}));
  EXPECT_EQ(recorded.launches[1], (std::vector<std::string>{"xdg-open", "HTTP://Example.com"}));
}

TEST(Browser, StartsTheRealLauncherWithoutAShell) {
  hexcape::testing::TempDir bin;
  const std::string out = bin.File("args.txt");
  // The script writes the argument count and the first argument to a .part file, then renames it.
  // The waiting loop therefore never sees args.txt half written.
  ASSERT_TRUE(engine::WriteFileAtomic(bin.File("xdg-open"),
                                      "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + out +
                                          ".part\"\nmv \"" + out + ".part\" \"" + out + "\"\n"));
  std::filesystem::permissions(bin.File("xdg-open"), std::filesystem::perms::owner_all);
  // The old PATH stays behind the new folder because the script itself needs mv.
  PathPrefix path(bin.path());

  // ${IFS} stands in for a space, since an address with a real space is refused. A shell expanding
  // this text would create a file named pwned.
  const std::string url = "https://example.com/?q=$(touch${IFS}pwned);x&r=`touch${IFS}pwned`";
  ASSERT_TRUE(Browser::Open(url));
  // The script may still be running when Open returns, so this waits up to 400 times 5 ms, about
  // two seconds.
  for (int i = 0; i < 400 && !std::filesystem::exists(out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(engine::ReadFileText(out), "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(bin.File("pwned")));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(Browser, AMissingLauncherIsOneErrorLine) {
  hexcape::testing::TempDir empty;
  PathPrefix path(empty.path(), /*only=*/true);
  Capture capture;
  EXPECT_FALSE(Browser::Open("https://example.com"));
  EXPECT_EQ(capture.errors(), 1);
  EXPECT_TRUE(capture.Contains("xdg-open"));
}

}  // namespace
