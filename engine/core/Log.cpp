/*
 * Routes each line to the innermost live Capture, the console and, once set, a file. Write decides
 * from the current capture and the console level; the file receives lines of every level. Captures
 * chain through outer_, so they must be destroyed in reverse order of creation. Neither the
 * globals nor the sinks lock, so logging must stay on one thread.
 */
#include "engine/core/Log.hpp"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace engine::Log {

namespace {

Capture* g_capture = nullptr;
Level g_consoleLevel = Level::Info;

spdlog::level::level_enum ToSpd(Level l) {
  switch (l) {
    case Level::Info: return spdlog::level::info;
    case Level::Warning: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

struct Loggers {
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  Loggers() {
    console = std::make_shared<spdlog::logger>("hexcape", std::make_shared<spdlog::sinks::stderr_color_sink_st>());
    console->set_pattern("%^[%l]%$ %v");
    // Lets everything through, as Write has already applied the console level.
    console->set_level(spdlog::level::trace);
  }
};

Loggers& Get() {
  static Loggers loggers;
  return loggers;
}

}  // namespace

void Write(Level level, std::string_view text) {
  Loggers& l = Get();
  // Levels compare in declaration order: at Warning, Info is held back while Warning and Error
  // print.
  bool toConsole = level >= g_consoleLevel;
  if (g_capture) {
    g_capture->lines_.push_back({level, std::string(text)});
    if (g_capture->silence_) toConsole = false;
  }
  // Passed as an argument so that braces in the text are not read as format fields.
  if (toConsole) l.console->log(ToSpd(level), "{}", text);
  if (l.file) {
    l.file->log(ToSpd(level), "{}", text);
    if (level == Level::Error) l.file->flush();
  }
}

bool SetFile(const std::string& path) {
  try {
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_st>(path, false);
    auto file = std::make_shared<spdlog::logger>("hexcape-file", sink);
    file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    file->set_level(spdlog::level::trace);
    // Reached only once the new file is open, so a failure keeps the earlier one in use.
    Get().file = std::move(file);
    return true;
  } catch (const spdlog::spdlog_ex& e) {
    Error("Cannot open the log file {}: {}", path, e.what());
    return false;
  }
}

void SetConsoleLevel(Level level) { g_consoleLevel = level; }

Capture::Capture(bool silence) : silence_(silence), outer_(g_capture) { g_capture = this; }

Capture::~Capture() { g_capture = outer_; }

// Matches the needle as a case-sensitive substring; when it is left out, each line of the level
// counts.
int Capture::Count(Level level, std::string_view needle) const {
  int n = 0;
  for (const Line& line : lines_) {
    if (line.level == level && line.text.find(needle) != std::string::npos) ++n;
  }
  return n;
}

bool Capture::Contains(std::string_view needle) const {
  for (const Line& line : lines_) {
    if (line.text.find(needle) != std::string::npos) return true;
  }
  return false;
}

}  // namespace engine::Log
