/*
 * Starts a program with posix_spawn, waits for it to end and returns its exit code and output. The
 * standard streams are files in a temporary folder, not pipes, so a large output cannot fill a
 * pipe and block the child while the parent waits. Both outputs are read back before that folder
 * is removed on return.
 */
#include "tests/support/Process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>

#include "tests/support/TempDir.hpp"

extern char** environ;

namespace hexcape::testing {

namespace {
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace

ProcessResult RunTool(const std::string& tool, const std::vector<std::string>& args,
                      const std::string& input, const std::vector<std::string>& env) {
  return RunProgram(std::string(HEXCAPE_APP_DIR) + "/" + tool, args, input, env);
}

ProcessResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::string& input, const std::vector<std::string>& env) {
  TempDir io;
  const std::string in = io.File("stdin"), out = io.File("stdout"), err = io.File("stderr");
  // The unnamed stream closes at the end of this statement, so the input is flushed before the
  // child opens it.
  std::ofstream(in, std::ios::binary) << input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

  std::vector<char*> argv;
  // These pointers borrow the strings' storage, so path and args must stay unchanged until the
  // spawn.
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The test's environment, less the variables `env` sets, then `env`.
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    // The compared prefix keeps its '=': setting "PATH=x" drops "PATH=/bin" but leaves
    // "PATHEXT=y".
    const auto named = [&](const std::string& set) {
      return entry.starts_with(set.substr(0, set.find('=') + 1));
    };
    if (std::none_of(env.begin(), env.end(), named)) envp.push_back(*e);
  }
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  ProcessResult result;
  pid_t pid = 0;
  // posix_spawn returns an error number, zero on success; otherwise exitCode keeps its -1.
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = Slurp(out);
  result.err = Slurp(err);
  return result;
}

}  // namespace hexcape::testing
