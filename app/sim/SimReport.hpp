// SimReport: a simulation's levels as JSON (one object: the levels in the
// order played, their sums and the frame-time distribution) or CSV (one row
// a level).
#pragma once

#include <string>
#include <vector>

#include "app/sim/Simulation.hpp"

namespace game {

std::string ReportJson(const std::string& bot, const std::vector<SimLevel>& levels,
                       const FrameHistogram& frames);
std::string ReportCsv(const std::vector<SimLevel>& levels);
// The levels of a report written by ReportJson; false with `error` set when
// `json` is not one.
bool ReadReportLevels(const std::string& json, std::vector<SimLevel>& levels, std::string& error);

}  // namespace game
