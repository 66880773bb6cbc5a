// AnalyticsLog: the default analytics backend. Each call becomes one JSON
// line appended to "analytics.jsonl" in the data folder:
//   {"time":"2026-12-23T10:43:40.125Z","service":"social","operation":"app_event",
//    "status":null,"event":"Level_Start","value":0,"parameters":{...}}
// Lines are formatted on the caller's thread and written by a small
// background writer, so a slow disk never holds up a frame. A write failure
// is reported with one error line on the next call from the game.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/AnalyticsBackend.hpp"

namespace engine {

class AnalyticsLog final : public AnalyticsBackend {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  static AnalyticsLog& Instance();
  ~AnalyticsLog() override;

  void Send(const AnalyticsRecord& record) override;
  // Waits until every line sent so far is written (tests, shutdown).
  void Flush();

  // The JSON line of a record, without the newline.
  static std::string Format(const AnalyticsRecord& record);

 private:
  AnalyticsLog() = default;
  void Run();

  struct Pending {
    std::string path;
    std::string line;
  };
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Pending> queue_;
  std::string error_;  // the writer's last failure, not yet reported
  bool failing_ = false;
  bool busy_ = false;
  bool stop_ = false;
  std::thread writer_;
};

}  // namespace engine
