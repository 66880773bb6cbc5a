// Where the analytics service client and the social-network SDK send their
// calls. The default backend is the analytics log (AnalyticsLog.hpp), one
// JSON line per call in the data folder; tests install a RecordingAnalytics.
// Sending never blocks the frame and never fails the game.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// One call to an outside service.
struct AnalyticsRecord {
  std::int64_t timeMs = 0;     // Unix time in milliseconds; set when sent
  std::string service;         // "analytics" or "social"
  std::string operation;       // "initialize", "progression"; "init", "activate_app", "app_event"
  std::string status;          // progression status: "start", "complete", "fail"; else empty
  std::string eventName;       // progression name or app event name; empty when none
  std::optional<float> value;  // app event value to sum
  std::map<std::string, std::string> parameters;
};

class AnalyticsBackend {
 public:
  virtual ~AnalyticsBackend() = default;
  virtual void Send(const AnalyticsRecord& record) = 0;
};

class Analytics {
 public:
  // Routes every call to `backend` (not owned); nullptr restores the log.
  static void SetBackend(AnalyticsBackend* backend) { backend_ = backend; }
  // Stamps the time and hands the record to the backend.
  static void Send(AnalyticsRecord record);

 private:
  static inline AnalyticsBackend* backend_ = nullptr;
};

// Keeps every record, for tests.
class RecordingAnalytics final : public AnalyticsBackend {
 public:
  void Send(const AnalyticsRecord& record) override { records.push_back(record); }
  std::vector<AnalyticsRecord> records;
};

}  // namespace engine
