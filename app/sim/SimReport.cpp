/*
 * Turns played levels into a report and reads them back. ReportJson writes the levels, their sums
 * and the frame-time figures, while ReportCsv writes the levels alone. ReadReportLevels restores
 * only the levels, so sums are worked out anew when several reports are joined. LevelJson and
 * ReadReportLevels have to agree on the keys and on what null means.
 */
#include "app/sim/SimReport.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace game {

namespace {

using json = nlohmann::ordered_json;

// To the thousandth (a millisecond's microsecond, a second's millisecond),
// so reports compare as text.
double Rounded(double value) {
  // 12.34567 becomes 12.346.
  return std::round(value * 1000.0) / 1000.0;
}

// An empty cause and a negative detection time are written as null; ReadReportLevels turns them
// back into an empty string and -1. The keys keep the order given here because the type is an
// ordered_json.
json LevelJson(const SimLevel& l) {
  return json{{"seed", l.seed},
              {"level", l.level},
              {"settings", l.settings},
              {"won", l.won},
              {"rating", l.rating},
              {"reward", l.reward},
              {"moneyFound", l.moneyFound},
              {"hostages", l.hostages},
              {"rescued", l.rescued},
              {"cause", l.cause.empty() ? json(nullptr) : json(l.cause)},
              {"seconds", Rounded(l.seconds)},
              {"detectedAt", l.detectedAt < 0 ? json(nullptr) : json(Rounded(l.detectedAt))},
              {"frames", l.frames},
              {"residentKb", l.residentKb}};
}

}  // namespace

std::string ReportJson(const std::string& bot, const std::vector<SimLevel>& levels,
                       const FrameHistogram& frames) {
  json list = json::array();
  int won = 0, reward = 0, found = 0, hostages = 0, rescued = 0;
  double seconds = 0;
  std::int64_t frameCount = 0;
  for (const SimLevel& l : levels) {
    list.push_back(LevelJson(l));
    won += l.won;
    reward += l.reward;
    found += l.moneyFound;
    hostages += l.hostages;
    rescued += l.rescued;
    // Summed as stored and rounded once below, so the rounding of each level's own entry does not
    // pile up in the total.
    seconds += l.seconds;
    frameCount += l.frames;
  }
  json report{{"bot", bot}, {"levels", list}};
  // Lost is whatever was not won, so abandoned levels count as lost too.
  report["sums"] = json{{"levels", levels.size()},
                        {"won", won},
                        {"lost", int(levels.size()) - won},
                        {"reward", reward},
                        {"moneyFound", found},
                        {"hostages", hostages},
                        {"rescued", rescued},
                        {"seconds", Rounded(seconds)},
                        {"frames", frameCount}};
  // These figures come from the histogram, not from the levels, and are all 0 when it is empty.
  report["frameTime"] = json{{"unit", "ms"},
                             {"frames", frames.count()},
                             {"mean", Rounded(frames.mean())},
                             {"p50", Rounded(frames.Percentile(0.5))},
                             {"p90", Rounded(frames.Percentile(0.9))},
                             {"p99", Rounded(frames.Percentile(0.99))},
                             {"max", Rounded(frames.max())}};
  return report.dump(2) + "\n";
}

std::string ReportCsv(const std::vector<SimLevel>& levels) {
  std::string out =
      "seed,level,settings,won,rating,reward,moneyFound,hostages,rescued,cause,seconds,detectedAt,"
      "frames\n";
  for (const SimLevel& l : levels) {
    // An undetected level leaves the field empty; 3.25 seconds is written as 3.250.
    const std::string detected = l.detectedAt < 0 ? "" : fmt::format("{:.3f}", l.detectedAt);
    // The arguments follow the column names above one for one, so a new column has to be added in
    // both places.
    out += fmt::format("{},{},{},{},{},{},{},{},{},{},{:.3f},{},{}\n", l.seed, l.level, l.settings,
                       l.won ? "true" : "false", l.rating, l.reward, l.moneyFound, l.hostages,
                       l.rescued, l.cause, l.seconds, detected, l.frames);
  }
  return out;
}

bool ReadReportLevels(const std::string& text, std::vector<SimLevel>& levels, std::string& error) {
  // With exceptions turned off, bad syntax yields a discarded value, which the next test reports.
  const json report = json::parse(text, nullptr, false);
  if (report.is_discarded() || !report.is_object() || !report.contains("levels") ||
      !report["levels"].is_array()) {
    error = "not a simulation report (an object with a \"levels\" array)";
    return false;
  }
  try {
    // Levels are appended, so the caller can gather several reports in one vector. If one is
    // malformed, those read before it stay there.
    for (const json& j : report["levels"]) {
      SimLevel l;
      // A missing key or a wrong type throws a json::exception, which the handler below turns into
      // `error`.
      l.seed = j.at("seed").get<std::uint64_t>();
      l.level = j.at("level").get<int>();
      l.settings = j.at("settings").get<std::string>();
      l.won = j.at("won").get<bool>();
      l.rating = j.at("rating").get<int>();
      l.reward = j.at("reward").get<int>();
      l.moneyFound = j.at("moneyFound").get<int>();
      l.hostages = j.at("hostages").get<int>();
      l.rescued = j.at("rescued").get<int>();
      l.cause = j.at("cause").is_null() ? "" : j.at("cause").get<std::string>();
      l.seconds = j.at("seconds").get<double>();
      l.detectedAt = j.at("detectedAt").is_null() ? -1 : j.at("detectedAt").get<double>();
      l.frames = j.at("frames").get<std::int64_t>();
      // The one optional key: a level without it reads as 0.
      l.residentKb = j.value("residentKb", std::int64_t(0));
      levels.push_back(std::move(l));
    }
  } catch (const json::exception& e) {
    error = fmt::format("a level of the report is malformed: {}", e.what());
    return false;
  }
  return true;
}

}  // namespace game
