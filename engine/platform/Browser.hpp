// Browser: opens a web address in the user's browser with xdg-open, started
// directly (no shell) with the address as its one argument. Only http and
// https addresses are opened; anything else gets one error line.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Browser {

// True when `url` is an http or https address that may be opened: the
// scheme, "://", a host, and no spaces or control characters.
bool IsOpenable(std::string_view url);

// Starts the browser on `url` without waiting for it. False, with one error
// line, when the address is refused or the launcher cannot be started.
bool Open(std::string_view url);

namespace testing {
// Replaces the process launcher (argv[0] is the program); an empty function
// restores posix_spawn. The launcher returns whether the program started.
using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
void SetLauncher(Launcher launcher);
}  // namespace testing

}  // namespace engine::Browser
