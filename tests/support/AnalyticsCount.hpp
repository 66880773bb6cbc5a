// How often a text stands in the analytics log of the test's data folder,
// once every line sent so far is written.
#pragma once

#include <string>

#include "engine/platform/AnalyticsLog.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataFolder.hpp"

namespace hexcape::testing {

inline int CountInAnalyticsLog(const std::string& text) {
  engine::AnalyticsLog::Instance().Flush();
  const std::string log =
      engine::ReadFileText(engine::DataFolder::File(engine::AnalyticsLog::kFileName)).value_or("");
  int n = 0;
  for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

}  // namespace hexcape::testing
