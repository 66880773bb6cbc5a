/*
 * Runs the analytics and social calls and checks what they leave behind: JSON lines in a log file
 * under the data folder, records in an in-memory backend, or one error line when the log cannot be
 * written. The backend, the log and both services are shared by the whole process, so the fixture
 * puts them back after each test. Tests that look at the file or at write errors flush first,
 * because a call alone need not have reached the disk. The counts start from zero, so each test
 * relies on a data folder with no log in it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/AnalyticsBackend.hpp"
#include "engine/platform/AnalyticsLog.hpp"
#include "engine/platform/AnalyticsService.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataFolder.hpp"
#include "engine/platform/SocialSdk.hpp"
#include "tests/engine/platform/SpecialFiles.hpp"

namespace {

using engine::AnalyticsLog;
using engine::AnalyticsService;
using engine::ProgressionStatus;
using engine::SocialSdk;
using nlohmann::json;

const std::map<std::string, std::string> kLevel0 = {{"fb_content_id", "Level"},
                                                    {"fb_mobile_level_achieved", "0"}};

// Flushes before reading so that pending records are in the file. A log that cannot be read gives
// an empty list, which makes a caller's size check fail instead of crashing on an index.
std::vector<json> LoggedLines() {
  AnalyticsLog::Instance().Flush();
  const auto text = engine::ReadFileText(engine::DataFolder::File(AnalyticsLog::kFileName));
  std::vector<json> lines;
  if (!text) return lines;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(json::parse(line));  // throws on a bad line
  return lines;
}

class AnalyticsTest : public ::testing::Test {
 protected:
  // The recording test registers the address of a local variable, so the backend must be cleared
  // before another test makes a call. The resets also let a test see the SDK as not yet
  // initialised.
  void TearDown() override {
    engine::Analytics::SetBackend(nullptr);
    AnalyticsService::Reset();
    SocialSdk::Reset();
  }
};

TEST_F(AnalyticsTest, TheLogHoldsOneJsonLinePerCallWithTheExactNames) {
  AnalyticsService::Initialize();
  // The callback logs an activation only if the SDK already reports itself initialised while the
  // callback runs. The activate_app line expected at index 2 therefore also proves that order.
  SocialSdk::Init([] {
    if (SocialSdk::IsInitialized()) SocialSdk::ActivateApp();
  });
  SocialSdk::LogAppEvent("Level_Start", 0.0f, kLevel0);
  AnalyticsService::NewProgressionEvent(ProgressionStatus::Start, "0");
  SocialSdk::LogAppEvent("Level_Complete", 1.0f,
                         {{"fb_content_id", "Level"}, {"fb_mobile_level_achieved", "1"}});
  AnalyticsService::NewProgressionEvent(ProgressionStatus::Complete, "1");
  SocialSdk::LogAppEvent("Level_Fail", 0.1f, kLevel0);
  AnalyticsService::NewProgressionEvent(ProgressionStatus::Fail, "0");

  const std::vector<json> lines = LoggedLines();
  // Three lines come from start-up (initialize, init, activate_app) and six from the three pairs
  // of app event and progression event. The ASSERT stops the test here, so the indexing below
  // stays in range.
  ASSERT_EQ(lines.size(), 9u);
  const std::vector<std::string> keys = {"time",  "service", "operation", "status",
                                         "event", "value",   "parameters"};
  for (const json& line : lines) {
    std::vector<std::string> got;
    for (const auto& [key, value] : line.items()) got.push_back(key);
    // Both lists are sorted, so only the set of keys counts, not their order. Fields that a call
    // does not use must still be present, as null or as an empty object.
    std::sort(got.begin(), got.end());
    std::vector<std::string> want = keys;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_TRUE(line["time"].get<std::string>().ends_with("Z"));
  }
  EXPECT_EQ(lines[0]["service"], "analytics");
  EXPECT_EQ(lines[0]["operation"], "initialize");
  EXPECT_EQ(lines[1]["service"], "social");
  EXPECT_EQ(lines[1]["operation"], "init");
  EXPECT_EQ(lines[2]["operation"], "activate_app");

  EXPECT_EQ(lines[3]["operation"], "app_event");
  EXPECT_EQ(lines[3]["event"], "Level_Start");
  EXPECT_EQ(lines[3]["value"], 0.0);
  EXPECT_EQ(lines[3]["parameters"],
            json({{"fb_content_id", "Level"}, {"fb_mobile_level_achieved", "0"}}));
  EXPECT_TRUE(lines[3]["status"].is_null());

  EXPECT_EQ(lines[4]["service"], "analytics");
  EXPECT_EQ(lines[4]["operation"], "progression");
  EXPECT_EQ(lines[4]["status"], "start");
  EXPECT_EQ(lines[4]["event"], "0");
  EXPECT_TRUE(lines[4]["value"].is_null());
  EXPECT_EQ(lines[4]["parameters"], json::object());

  EXPECT_EQ(lines[5]["event"], "Level_Complete");
  EXPECT_EQ(lines[5]["parameters"]["fb_mobile_level_achieved"], "1");
  EXPECT_EQ(lines[6]["status"], "complete");
  EXPECT_EQ(lines[7]["event"], "Level_Fail");
  // The call passed 0.1f, which widened to double would be about 0.10000000149 and not equal 0.1.
  // The log must therefore write the short decimal form of the float.
  EXPECT_EQ(lines[7]["value"], 0.1);
  EXPECT_EQ(lines[8]["status"], "fail");
}

TEST_F(AnalyticsTest, TheRecordingBackendSeesEveryCallInOrder) {
  engine::RecordingAnalytics recorded;
  engine::Analytics::SetBackend(&recorded);
  int callbacks = 0;
  EXPECT_FALSE(SocialSdk::IsInitialized());
  SocialSdk::Init([&] { ++callbacks; });
  // The second Init must run its own callback and add its own record. That puts the two inits at
  // records 0 and 1, the app event at 2 and the progression event at 3.
  SocialSdk::Init([&] { ++callbacks; });  // each scene load initialises again
  EXPECT_TRUE(SocialSdk::IsInitialized());
  SocialSdk::LogAppEvent("Level_Start", std::nullopt, kLevel0);
  AnalyticsService::NewProgressionEvent(ProgressionStatus::Fail, "7");
  EXPECT_EQ(callbacks, 2);
  ASSERT_EQ(recorded.records.size(), 4u);
  EXPECT_EQ(recorded.records[2].eventName, "Level_Start");
  EXPECT_FALSE(recorded.records[2].value.has_value());
  EXPECT_EQ(recorded.records[2].parameters, kLevel0);
  EXPECT_EQ(recorded.records[3].status, "fail");
  EXPECT_EQ(recorded.records[3].eventName, "7");
  EXPECT_GT(recorded.records[3].timeMs, 0);
  // While another backend is set, calls must not reach the log file as well.
  EXPECT_FALSE(std::filesystem::exists(engine::DataFolder::File(AnalyticsLog::kFileName)));
}

TEST_F(AnalyticsTest, AnUnwritableLogIsReportedOnceAndTheGameGoesOn) {
  // A folder at the log's path makes opening fail even for root, which permission bits would not.
  std::filesystem::create_directories(
      engine::DataFolder::File(AnalyticsLog::kFileName));  // cannot be opened
  engine::Log::Capture capture;
  AnalyticsService::NewProgressionEvent(ProgressionStatus::Start, "0");
  AnalyticsLog::Instance().Flush();
  // A second event and flush meet the same obstacle, yet the error count below must stay at one.
  AnalyticsService::NewProgressionEvent(ProgressionStatus::Start, "0");
  AnalyticsLog::Instance().Flush();
  EXPECT_EQ(capture.errors(), 1);
  EXPECT_TRUE(capture.Contains(AnalyticsLog::kFileName));
}

TEST_F(AnalyticsTest, AFifoAtTheLogIsRefusedWithoutWaitingForAReader) {
  const std::string path = engine::DataFolder::File(AnalyticsLog::kFileName);
  AnalyticsService::NewProgressionEvent(ProgressionStatus::Start, "0");
  ASSERT_EQ(LoggedLines().size(), 1u);  // the writer works, so the next failure is news
  std::filesystem::remove(path);
  ASSERT_TRUE(hexcape::testing::MakeFifo(path));
  engine::Log::Capture capture;
  // Opening a FIFO for writing normally waits until a reader appears, so a plain open here would
  // hang the test.
  hexcape::testing::WithoutBlockingOn(path, [] {
    AnalyticsService::NewProgressionEvent(ProgressionStatus::Start, "0");
    AnalyticsLog::Instance().Flush();
    AnalyticsService::NewProgressionEvent(ProgressionStatus::Start, "0");
  });
  EXPECT_EQ(capture.errors(), 1);
  EXPECT_TRUE(capture.Contains("not a regular file"));
  // The FIFO must still be there, not replaced by a fresh log file.
  EXPECT_EQ(hexcape::testing::KindAt(path), S_IFIFO);
}

}  // namespace
