// Command-line parsing shared by the executables: --help prints the help,
// any other mistake one usage line on stderr and exit code 2. Values are
// checked as typed: a number out of range or a path left empty is refused,
// never coerced; numbers in messages print in their shortest form.
#pragma once

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// Parses; returns the exit code when the program must stop now.
inline std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, const char* tool,
                                           const char* usage) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "%s: %s (usage: %s)\n", tool, e.what(), usage);
    return 2;
  }
  return std::nullopt;
}

// A value as typed, quoted and cut short for an error line.
inline std::string Typed(std::string_view text) {
  if (text.size() > 40) return fmt::format("'{}...'", text.substr(0, 37));
  return fmt::format("'{}'", text);
}

enum class WholeParse { Ok, NotWhole, OutOfRange };

// `text` as a whole number of T in decimal digits (a leading '-' for a
// signed T), nothing else around it.
template <class T>
WholeParse ParseWhole(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  if (ec == std::errc::result_out_of_range && ptr == end) return WholeParse::OutOfRange;
  return ec == std::errc() && ptr == end && !text.empty() ? WholeParse::Ok : WholeParse::NotWhole;
}

// A whole number from min to max.
template <class T>
CLI::Validator WholeNumber(T min, T max) {
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        T value{};
        const WholeParse parsed = ParseWhole(text, value);
        if (parsed == WholeParse::NotWhole)
          return fmt::format("expected a whole number from {} to {}, got {}", min, max,
                             Typed(text));
        if (parsed == WholeParse::OutOfRange || value < min || value > max)
          return fmt::format("{} is out of range ({} to {})", Typed(text), min, max);
        return {};
      },
      fmt::format("{} to {}", min, max));
}

// A finite number from min to max (by default any a float holds).
inline CLI::Validator FiniteNumber(float min = std::numeric_limits<float>::lowest(),
                                   float max = std::numeric_limits<float>::max()) {
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        double value = 0;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, value);
        if (ptr != end || text.empty() ||
            (ec != std::errc() && ec != std::errc::result_out_of_range))
          return fmt::format("expected a number, got {}", Typed(text));
        if (!std::isfinite(value) && ec == std::errc())
          return fmt::format("expected a finite number, got {}", Typed(text));
        if (ec == std::errc::result_out_of_range || value < min || value > max)
          return fmt::format("{} is out of range ({} to {})", Typed(text), min, max);
        return {};
      },
      min == std::numeric_limits<float>::lowest() ? "finite" : fmt::format("{} to {}", min, max));
}

// A path: any text but the empty one.
inline CLI::Validator NonEmptyPath() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        return text.empty() ? "expected a path, got an empty one" : "";
      },
      "");
}

// --assets DIR: another copy of the designer assets (wins over HEXCAPE_ASSETS).
inline CLI::Option* AddAssetsOption(CLI::App& app, std::string& folder) {
  return app
      .add_option("--assets", folder,
                  "Folder of the designer assets (default: HEXCAPE_ASSETS, else the one beside "
                  "the executable)")
      ->type_name("DIR")
      ->check(NonEmptyPath());
}
