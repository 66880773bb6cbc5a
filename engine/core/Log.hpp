// The diagnostic log: information, warning and error lines, to stderr and
// (once SetFile is called) a file. Log::Capture lets tests read what was logged.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine::Log {

enum class Level { Info, Warning, Error };

struct Line {
  Level level;
  std::string text;
};

void Write(Level level, std::string_view text);

template <class... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Warn(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::Error, fmt::format(f, std::forward<Args>(args)...));
}

// Also append every line to `path` (created if missing). Returns false, with
// an error line, when the file cannot be opened.
bool SetFile(const std::string& path);
// Lines below `level` are not printed to stderr (they still reach captures
// and the file). Default: Info.
void SetConsoleLevel(Level level);

// Records every line logged while it lives (innermost capture only). With
// `silence`, lines are kept off stderr meanwhile.
class Capture {
 public:
  explicit Capture(bool silence = true);
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  // Lines of `level` whose text contains `needle`.
  int Count(Level level, std::string_view needle = {}) const;
  bool Contains(std::string_view needle) const;
  int errors() const { return Count(Level::Error); }
  void Clear() { lines_.clear(); }

 private:
  friend void Write(Level, std::string_view);
  std::vector<Line> lines_;
  bool silence_;
  Capture* outer_;
};

}  // namespace engine::Log
