/*
 * Checks that local times are written and read in the form of a locale. A culture comes from a
 * named locale, from explicit patterns or from the environment, and the same culture both formats
 * and parses. Parsing has to take the whole text in that form or report nothing. The tests with
 * named locales need those locales installed on the machine.
 */
#include "engine/platform/LocalTime.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"

namespace {

using engine::LocalTime;
using engine::TimeCulture;

// A missing locale fails the test but still yields a usable culture, so the caller can go on
// without dereferencing an empty optional.
TimeCulture Culture(const std::string& name) {
  std::optional<TimeCulture> c = TimeCulture::FromLocale(name);
  if (!c)
    ADD_FAILURE() << "locale " << name << " is not installed (scripts/setup installs locales-all)";
  return c ? *c : TimeCulture::FromPatterns("%m/%d/%Y", "%H:%M:%S");
}

// ASSERT macros need a void function, so a bad date is recorded with EXPECT and a default time is
// returned.
LocalTime At(int y, int mo, int d, int h, int mi, int s) {
  std::optional<LocalTime> t = LocalTime::FromLocal(y, mo, d, h, mi, s);
  EXPECT_TRUE(t.has_value());
  return t.value_or(LocalTime());
}

// Restores the locale variables a test changes.
class LocaleEnvironment {
 public:
  // Values are copied into strings because the pointer from getenv may not survive later changes
  // to the environment. An unset variable is kept as nullopt, distinct from one set to empty text.
  LocaleEnvironment() {
    for (const char* var : kVars) {
      const char* v = std::getenv(var);
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
      ::unsetenv(var);
    }
  }
  ~LocaleEnvironment() {
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        ::setenv(kVars[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kVars[i]);
      }
    }
  }

 private:
  // LC_ALL outranks LC_TIME, which outranks LANG, so a leftover LC_ALL would hide what a test
  // sets. saved_ has one entry per name, in this order.
  static constexpr const char* kVars[] = {"LC_ALL", "LC_TIME", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

TEST(LocalTime, WritesTheGeneralFormOfEachCulture) {
  const LocalTime t = At(2026, 12, 23, 15, 4, 5);
  struct Case {
    std::string locale;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"C", "12/23/2026 15:04:05"},  // the C locale's two-digit year is widened
      {"de_DE.UTF-8", "23.12.2026 15:04:05"},
      {"en_US.UTF-8", "12/23/2026 03:04:05 PM"},
      {"ja_JP.UTF-8", "2026年12月23日 15時04分05秒"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.ToString(Culture(c.locale)), c.text) << c.locale;
}

TEST(LocalTime, AWrittenTimeParsesBackToTheSameSecond) {
  // Midnight and noon are where a 12-hour clock writes 12 with AM or PM; the others cover the last
  // second of a day, a leap day and years either side of 2000.
  const std::vector<LocalTime> times = {
      At(2026, 12, 23, 0, 0, 0), At(2026, 12, 23, 12, 0, 0), At(2026, 12, 23, 23, 59, 59),
      At(2028, 2, 29, 9, 30, 1), At(1999, 1, 2, 3, 4, 5),    At(2075, 7, 4, 13, 0, 59),
      LocalTime::Now(),
  };
  for (const std::string locale : {"C", "de_DE.UTF-8", "en_US.UTF-8", "ja_JP.UTF-8"}) {
    const TimeCulture culture = Culture(locale);
    for (const LocalTime& t : times) {
      const std::string text = t.ToString(culture);
      const std::optional<LocalTime> back = LocalTime::Parse(text, culture);
      ASSERT_TRUE(back.has_value()) << locale << ": " << text;
      EXPECT_EQ(back->unixSeconds(), t.unixSeconds()) << locale << ": " << text;
    }
  }
}

TEST(LocalTime, TextsThatAreNotInTheWrittenFormAreReported) {
  const TimeCulture us = Culture("en_US.UTF-8");
  const TimeCulture de = Culture("de_DE.UTF-8");
  struct Case {
    const TimeCulture* culture;
    std::string text;
  };
  // The last case gives its length, 21, explicitly: 19 characters of valid time, a NUL and an N.
  // Without it the string would end at the NUL and parse.
  const std::vector<Case> cases = {
      {&us, ""},
      {&us, "yesterday"},
      {&us, "12/23/2026"},                       // no time
      {&us, "12/23/2026 03:04:05 PM and more"},  // trailing text
      {&us, "02/30/2026 03:04:05 PM"},           // no such day
      {&us, "13/01/2026 03:04:05 PM"},           // no such month
      {&us, "12/23/2026 13:04:05 PM"},           // no such hour on a 12-hour clock
      {&us, "23.12.2026 15:04:05"},              // another culture's form
      {&de, "12/23/2026 03:04:05 PM"},
      {&de, "23.12.2026 24:00:00"},
      {&de, "23.12.2026 15:60:00"},
      {&de, std::string("23.12.2026 15:04:05\0N", 21)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(LocalTime::Parse(c.text, *c.culture).has_value())
        << c.culture->name() << ": " << c.text;
  }
}

TEST(LocalTime, TheCurrentCultureFollowsLcTimeAndFallsBackToC) {
  LocaleEnvironment env;
  ::setenv("LANG", "en_US.UTF-8", 1);
  ::setenv("LC_TIME", "de_DE.UTF-8", 1);
  EXPECT_EQ(TimeCulture::Current().name(), "de_DE.UTF-8");
  EXPECT_EQ(At(2026, 1, 2, 3, 4, 5).ToString(), "02.01.2026 03:04:05");

  // Capturing starts after the valid culture was used, so only the unknown locale can add to the
  // count.
  engine::Log::Capture capture;
  ::setenv("LC_TIME", "xx_NOWHERE.UTF-8", 1);
  // LANG still names en_US, which would add AM; the text without it shows the fallback is C and
  // not the next variable.
  EXPECT_EQ(At(2026, 1, 2, 3, 4, 5).ToString(), "01/02/2026 03:04:05");
  EXPECT_EQ(LocalTime::Parse("01/02/2026 03:04:05"), At(2026, 1, 2, 3, 4, 5));
  EXPECT_EQ(capture.Count(engine::Log::Level::Warning, "xx_NOWHERE"), 1);  // once, not per call

  ::unsetenv("LC_TIME");
  ::unsetenv("LANG");
  EXPECT_EQ(TimeCulture::Current().generalFormat(), "%m/%d/%Y %H:%M:%S");
}

TEST(LocalTime, HoursSinceCountsFractionsAndGoesNegativeWhenTheClockIsSetBack) {
  const LocalTime claim = At(2026, 12, 23, 10, 0, 0);
  // 23 * 3600 - 1 is 82799 seconds, one second short of 23 hours, so whole-hour rounding would
  // fail here.
  EXPECT_DOUBLE_EQ(claim.PlusSeconds(23 * 3600 - 1).HoursSince(claim), 23.0 - 1.0 / 3600.0);
  EXPECT_DOUBLE_EQ(claim.PlusSeconds(90 * 60).HoursSince(claim), 1.5);
  EXPECT_LT(claim.PlusSeconds(-60).HoursSince(claim), 0.0);
}

}  // namespace
