/*
 * Converts between Unix seconds and text using one strftime pattern and a locale handle, both held
 * in an immutable TimeCulture::Impl. Cultures come from the environment, a named locale or
 * explicit patterns, and copies share the Impl. ToString formats with the joined pattern, and
 * Parse reads with the same one, then passes the fields to FromLocal, which checks the date before
 * mktime sees it.
 */
#include "engine/platform/LocalTime.hpp"

#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include <cstdlib>
#include <mutex>
#include <set>

#include "engine/core/Log.hpp"

namespace engine {

struct TimeCulture::Impl {
  std::string name;
  std::string date;
  std::string time;
  std::string general;
  locale_t locale = nullptr;

  // The Impl owns its locale handle and frees it with the last culture sharing it. Two Impls must
  // never hold the same handle.
  ~Impl() {
    if (locale) ::freelocale(locale);
  }
};

namespace {

// A two-digit year cannot name a moment unambiguously: write all four.
std::string WidenYear(std::string pattern) {
  // Steps over whole conversions: "%d.%m.%y" becomes "%d.%m.%Y", and "%D", which implies a
  // two-digit year, is spelled out. In "%%y" the second percent sign is skipped, so the y stays
  // literal.
  for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (pattern[i + 1] == 'y') pattern[i + 1] = 'Y';
    if (pattern[i + 1] == 'D') pattern.replace(i, 2, "%m/%d/%Y");
    ++i;  // skip the conversion character (also "%%")
  }
  return pattern;
}

// Takes over `locale`; the Impl frees it.
std::shared_ptr<const TimeCulture::Impl> Make(const std::string& name, locale_t locale,
                                              std::string date, std::string time) {
  auto impl = std::make_shared<TimeCulture::Impl>();
  impl->name = name;
  impl->locale = locale;
  impl->date = WidenYear(std::move(date));
  impl->time = std::move(time);
  impl->general = impl->date + " " + impl->time;
  return impl;
}

std::shared_ptr<const TimeCulture::Impl> Open(const std::string& name) {
  locale_t locale = ::newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (!locale) return nullptr;
  // The patterns are copied into strings here, so they do not depend on the storage nl_langinfo_l
  // returns.
  return Make(name, locale, ::nl_langinfo_l(D_FMT, locale), ::nl_langinfo_l(T_FMT, locale));
}

std::string UserLocaleName() {
  // The first non-empty variable wins, in the order POSIX gives them.
  for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
    if (const char* v = std::getenv(var); v && *v) return v;
  }
  return "C";
}

bool DaysFit(int year, int month, int day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  // Century years are leap only when divisible by 400: 2000 has a 29 February, 1900 does not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace

// Reads the environment on each call but reopens the locale only when the name differs from the
// cached one. The mutex guards both the cache and the set of names already warned about.
TimeCulture TimeCulture::Current() {
  static std::mutex mutex;
  static std::shared_ptr<const Impl> cached;
  static std::set<std::string> warned;
  const std::string name = UserLocaleName();
  std::lock_guard lock(mutex);
  if (cached && cached->name == name) return TimeCulture(cached);
  std::shared_ptr<const Impl> impl = Open(name);
  if (!impl) {
    if (warned.insert(name).second) {
      Log::Warn("Locale \"{}\" is not installed; dates and times use the C locale's form", name);
    }
    impl = Open("C");
    // Keep the user's name so the lookup is not repeated every call.
    auto copy = std::make_shared<Impl>();
    copy->name = name;
    copy->date = impl->date;
    copy->time = impl->time;
    copy->general = impl->general;
    // The C Impl is released on the next line and frees its own handle, so the copy needs a
    // duplicate.
    copy->locale = ::duplocale(impl->locale);
    impl = copy;
  }
  cached = impl;
  return TimeCulture(cached);
}

std::optional<TimeCulture> TimeCulture::FromLocale(const std::string& name) {
  auto impl = Open(name);
  if (!impl) return std::nullopt;
  return TimeCulture(std::move(impl));
}

// The date pattern is widened here too, so dateFormat() can differ from the argument: "%y" comes
// back as "%Y".
TimeCulture TimeCulture::FromPatterns(std::string dateFormat, std::string timeFormat) {
  locale_t c = ::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
  return TimeCulture(Make("C", c, std::move(dateFormat), std::move(timeFormat)));
}

const std::string& TimeCulture::name() const {
  return impl_->name;
}
const std::string& TimeCulture::dateFormat() const {
  return impl_->date;
}
const std::string& TimeCulture::timeFormat() const {
  return impl_->time;
}
const std::string& TimeCulture::generalFormat() const {
  return impl_->general;
}

LocalTime LocalTime::Now() {
  return LocalTime(static_cast<std::int64_t>(::time(nullptr)));
}

std::optional<LocalTime> LocalTime::FromLocal(int year, int month, int day, int hour, int minute,
                                              int second) {
  // Checked first because mktime normalizes instead of failing: 31 April would quietly become 1
  // May.
  if (!DaysFit(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59) {
    return std::nullopt;
  }
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;  // let the time zone rules decide
  const time_t t = ::mktime(&tm);
  return LocalTime(static_cast<std::int64_t>(t));
}

std::string LocalTime::ToString(const TimeCulture& culture) const {
  const time_t t = static_cast<time_t>(seconds_);
  std::tm tm{};
  // A time that cannot be broken down into calendar fields gives an empty string.
  if (!::localtime_r(&t, &tm)) return {};
  char buffer[256];
  // Returns 0 when the text does not fit the buffer, which also ends as an empty string.
  const std::size_t n = ::strftime_l(buffer, sizeof buffer, culture.impl_->general.c_str(), &tm,
                                     culture.impl_->locale);
  return std::string(buffer, n);
}

std::optional<LocalTime> LocalTime::Parse(std::string_view text, const TimeCulture& culture) {
  const std::string copy(text);  // strptime needs a terminated string
  // An embedded null would end the text early for strptime and hide whatever follows it, so such
  // input is refused.
  if (copy.empty() || copy.size() != std::char_traits<char>::length(copy.c_str()))
    return std::nullopt;
  std::tm tm{};
  tm.tm_mday = 0;  // a pattern without a day leaves it invalid
  const char* end =
      ::strptime_l(copy.c_str(), culture.impl_->general.c_str(), &tm, culture.impl_->locale);
  // Text left over after the pattern is refused.
  if (!end || *end != '\0') return std::nullopt;
  // Undoes struct tm's offsets (years from 1900, months from 0). strptime accepts day 31 in any
  // month, so FromLocal is what turns down 31 February.
  return FromLocal(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

}  // namespace engine
