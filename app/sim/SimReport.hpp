// SimReport: a simulation's levels as JSON (one object: the levels in the
// order played, their sums and the frame-time distribution) or CSV (one row
// a level).
#pragma once

#include <string>
#include <vector>

#include "app/sim/Simulation.hpp"

namespace game {

struct FrameTimes {
  std::size_t count = 0;
  double mean = 0, p50 = 0, p90 = 0, p99 = 0, max = 0;  // milliseconds
};
FrameTimes Distribution(std::vector<float> milliseconds);

std::string ReportJson(const std::string& bot, const std::vector<SimLevel>& levels,
                       const FrameTimes& frames);
std::string ReportCsv(const std::vector<SimLevel>& levels);
// The levels of a report written by ReportJson; false with `error` set when
// `json` is not one.
bool ReadReportLevels(const std::string& json, std::vector<SimLevel>& levels, std::string& error);

}  // namespace game
