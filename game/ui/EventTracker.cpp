/*
 * Turns the session's level callbacks into analytics calls. Each callback hands its own event name
 * and status to one helper, which reads the level from the record. Start initializes the analytics
 * service, which the helper relies on for its progression events.
 */
#include "game/ui/EventTracker.hpp"

#include <map>
#include <string>

#include "engine/platform/AnalyticsService.hpp"
#include "engine/platform/SocialSdk.hpp"

namespace game {

namespace {

void Report(const MemorySystemData& data, const char* eventName, engine::ProgressionStatus status) {
  const std::string level = std::to_string(data.level);
  const std::map<std::string, std::string> parameters = {{"fb_content_id", "Level"},
                                                         {"fb_mobile_level_achieved", level}};
  // Level 7 goes out as the value 7.0 and as the text "7".
  engine::SocialSdk::LogAppEvent(eventName, float(data.level), parameters);
  engine::AnalyticsService::NewProgressionEvent(status, level);
}

}  // namespace

void EventTracker::Start() {
  engine::AnalyticsService::Initialize();
}

void EventTracker::OnStartGame(const MemorySystemData& p_data) {
  Report(p_data, "Level_Start", engine::ProgressionStatus::Start);
}

void EventTracker::OnWin(const MemorySystemData& p_data) {
  Report(p_data, "Level_Complete", engine::ProgressionStatus::Complete);
}

void EventTracker::OnLose(const MemorySystemData& p_data) {
  Report(p_data, "Level_Fail", engine::ProgressionStatus::Fail);
}

}  // namespace game
