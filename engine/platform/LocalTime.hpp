// Local date and time, written and read in a culture's general form: its
// short date followed by its long time, as the locale's LC_TIME gives them
// (the C locale when none is set or the set one is not installed). A
// two-digit year in the locale's pattern is written with four digits, so
// every written text names one moment to the second. Parsing accepts exactly
// the written form: a text that does not match, or names no real date, is
// reported as such (nullopt) and never taken for some other time.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class TimeCulture {
 public:
  // The user's culture: LC_ALL, else LC_TIME, else LANG; the C locale when
  // none is set, or (with one warning line) when the named one is missing.
  static TimeCulture Current();
  // An installed locale by name ("de_DE.UTF-8"); nullopt when missing.
  static std::optional<TimeCulture> FromLocale(const std::string& name);
  // The C locale with explicit strftime patterns.
  static TimeCulture FromPatterns(std::string dateFormat, std::string timeFormat);

  const std::string& name() const;
  // Short date pattern, long time pattern, and both joined by a space.
  const std::string& dateFormat() const;
  const std::string& timeFormat() const;
  const std::string& generalFormat() const;

  struct Impl;

 private:
  explicit TimeCulture(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  friend class LocalTime;
  std::shared_ptr<const Impl> impl_;
};

class LocalTime {
 public:
  LocalTime() = default;
  static LocalTime Now();
  static LocalTime FromUnixSeconds(std::int64_t seconds) { return LocalTime(seconds); }
  // A local wall-clock time (month 1-12); nullopt when it names no real date.
  static std::optional<LocalTime> FromLocal(int year, int month, int day, int hour, int minute,
                                            int second);

  std::int64_t unixSeconds() const { return seconds_; }

  // The general text form in `culture`.
  std::string ToString() const { return ToString(TimeCulture::Current()); }
  std::string ToString(const TimeCulture& culture) const;
  // The moment a text written by ToString names, or nullopt when the text is
  // not in that form.
  static std::optional<LocalTime> Parse(std::string_view text) {
    return Parse(text, TimeCulture::Current());
  }
  static std::optional<LocalTime> Parse(std::string_view text, const TimeCulture& culture);

  // Hours, with fractions, from `earlier` to this time (negative if later).
  double HoursSince(LocalTime earlier) const {
    return static_cast<double>(seconds_ - earlier.seconds_) / 3600.0;
  }
  LocalTime PlusSeconds(std::int64_t seconds) const { return LocalTime(seconds_ + seconds); }

  friend auto operator<=>(const LocalTime&, const LocalTime&) = default;

 private:
  explicit LocalTime(std::int64_t seconds) : seconds_(seconds) {}
  std::int64_t seconds_ = 0;  // since the Unix epoch, UTC
};

}  // namespace engine
