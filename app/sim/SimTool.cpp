/*
 * Plays a range of seeds and writes one report of them all. RunSimTool picks the data root, then
 * either plays the seeds in turn through PlayHere or starts this program again for each seed
 * through PlayInChildren. Children hand their results back as report.json and frames.txt in the
 * seed's folder. Both ways fill one Gathered in seed order, which Write turns into JSON or CSV.
 */
#include "app/sim/SimTool.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "app/sim/SimReport.hpp"
#include "app/sim/Simulation.hpp"
#include "engine/core/DataReader.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/AnalyticsLog.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataFolder.hpp"
#include "game/data/AssetFolder.hpp"
#include "game/data/LevelSettingsLoader.hpp"
#include "game/scenes/GameScene.hpp"

// POSIX leaves this declaration to the program; Spawn passes it on so that children get the same
// environment.
extern char** environ;

namespace game {

namespace {

namespace fs = std::filesystem;

// The progress bar on standard error, redrawn in place.
class Progress {
 public:
  // File descriptor 2 is standard error: when it is redirected to a file, nothing is drawn. The
  // empty bar appears at once, before the first level ends.
  Progress(bool shown, int total) : shown_(shown && isatty(2)), total_(total) { Draw(0); }
  ~Progress() {
    if (shown_) std::fputs("\n", stderr);
  }
  void Draw(int done) {
    if (!shown_) return;
    constexpr int kWidth = 32;
    // Whole-number division: 5 of 20 levels give 5 * 32 / 20 = 8 marks and 24 dots. A total of 0
    // shows a full bar instead of dividing by zero.
    const int filled = total_ > 0 ? done * kWidth / total_ : kWidth;
    // The carriage return goes back to the start of the line, so each call draws over the last
    // one; the destructor adds the line break.
    std::fprintf(stderr, "\rhexcape-sim [%s%s] %d/%d levels", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(), done, total_);
    std::fflush(stderr);
  }

 private:
  bool shown_;
  int total_;
};

// A single seed uses the root itself, and several get subfolders such as seed-7. A child plays one
// seed, so the folder it is handed is used as it stands and no second level of folders appears.
std::string SeedFolder(const std::string& root, const SimToolOptions& o, std::uint64_t seed) {
  return o.seeds == 1 ? root : (fs::path(root) / ("seed-" + std::to_string(seed))).string();
}

bool WriteText(const std::string& path, const std::string& text) {
  std::string why;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (engine::WriteFileAtomic(path, std::span(bytes, text.size()), why)) return true;
  engine::Log::Error("hexcape-sim: cannot write {}: {}", path, why);
  return false;
}

std::string ReadText(const std::string& path) { return engine::ReadFileText(path).value_or(""); }

struct Gathered {
  std::vector<SimLevel> levels;
  FrameHistogram frames;
};

// One seed in this process, in `folder`.
bool PlayHere(const SimToolOptions& o, std::uint64_t seed, const std::string& folder,
              const std::shared_ptr<const LevelSettings>& only, Gathered& out,
              const std::function<void(int)>& progress) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  engine::DataFolder::SetOverride(folder);
  // The override has to come first, because the log's path is asked of the data folder.
  engine::Log::SetFile(engine::DataFolder::File("hexcape.log"));
  SimOptions sim;
  sim.levels = o.levels;
  sim.seed = seed;
  sim.bot = o.bot;
  sim.only = only;
  sim.arena = o.scene == "arena";
  sim.levelAsset = o.levelSettings;
  sim.replays = o.replays.empty() ? "" : SeedFolder(o.replays, o, seed);
  sim.progress = progress;
  SimRun run = PlayLevels(sim);
  // Flushed while this seed's folder is still the current one; the next seed in this process sets
  // another.
  engine::AnalyticsLog::Instance().Flush();
  out.levels.insert(out.levels.end(), run.levels.begin(), run.levels.end());
  out.frames.Merge(run.frameTimes);
  if (!run.error.empty()) {
    engine::Log::Error("hexcape-sim: seed {}: {}", seed, run.error);
    return false;
  }
  return true;
}

// Neither --seeds nor --jobs is passed on, as each child plays a single seed by itself. Its
// progress bar is off because the parent draws one for them all. The two output paths must match
// the names that PlayInChildren reads afterwards.
std::vector<std::string> ChildArguments(const SimToolOptions& o, const char* self,
                                        std::uint64_t seed, const std::string& folder) {
  std::vector<std::string> a = {self,       "--levels",     std::to_string(o.levels),
                                "--seed",   std::to_string(seed), "--bot",
                                o.bot,      "--data-dir",   folder,
                                "--out",    (fs::path(folder) / "report.json").string(),
                                "--frame-times", (fs::path(folder) / "frames.txt").string(),
                                "--no-progress", "--assets", AssetFolder()};
  if (!o.levelSettings.empty()) a.insert(a.end(), {"--level-settings", o.levelSettings});
  if (o.scene != "game") a.insert(a.end(), {"--scene", o.scene});
  if (!o.replays.empty()) a.insert(a.end(), {"--replays", SeedFolder(o.replays, o, seed)});
  return a;
}

// Starts args[0] with the rest as its arguments and returns the process id, or -1 on failure.
// posix_spawn does not search PATH, so args[0] has to be a usable path. The pointers borrow the
// strings of `args`, which outlive the call.
pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// The seeds in child processes, at most `jobs` at once.
bool PlayInChildren(const SimToolOptions& o, const char* self, const std::string& root,
                    Gathered& out) {
  std::map<pid_t, std::uint64_t> running;
  std::vector<std::uint64_t> finished;
  bool ok = true;
  Progress bar(o.progress, o.seeds * o.levels);
  std::uint64_t next = 0;
  while (next < std::uint64_t(o.seeds) || !running.empty()) {
    // With 5 seeds and 2 jobs, two children start at once, and each later one waits until another
    // has ended.
    while (next < std::uint64_t(o.seeds) && int(running.size()) < o.jobs) {
      const std::uint64_t seed = o.seed + next++;
      const std::string folder = SeedFolder(root, o, seed);
      std::error_code ec;
      fs::create_directories(folder, ec);
      const pid_t pid = Spawn(ChildArguments(o, self, seed, folder));
      if (pid < 0) {
        engine::Log::Error("hexcape-sim: cannot start a process for seed {}", seed);
        return false;
      }
      running[pid] = seed;
    }
    int status = 0;
    // Blocks until some child ends, whichever it is.
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) break;
    if (const auto it = running.find(pid); it != running.end()) {
      // A child ended by a signal counts as failed, as does a nonzero exit code. The remaining
      // seeds are still played, but no report follows.
      ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
      finished.push_back(it->second);
      running.erase(it);
      bar.Draw(int(finished.size()) * o.levels);
    }
  }
  if (!ok) return false;
  // Reads in seed order and not in the order of finishing, so the report does not depend on which
  // child was quicker.
  for (std::uint64_t s = o.seed; s < o.seed + std::uint64_t(o.seeds); ++s) {
    const std::string folder = SeedFolder(root, o, s);
    std::string why;
    if (!ReadReportLevels(ReadText((fs::path(folder) / "report.json").string()), out.levels, why)) {
      engine::Log::Error("hexcape-sim: seed {}: {}", s, why);
      return false;
    }
    FrameHistogram ms;
    if (!FrameHistogram::Parse(ReadText((fs::path(folder) / "frames.txt").string()), ms)) {
      engine::Log::Error("hexcape-sim: seed {}: its frame times are unreadable", s);
      return false;
    }
    out.frames.Merge(ms);
  }
  return true;
}

std::string DataRoot(const SimToolOptions& o) {
  if (!o.dataDir.empty()) return o.dataDir;
  // mkdtemp replaces the six X in place, so after the call `pattern` holds the real folder's path.
  std::string pattern = (fs::temp_directory_path() / "hexcape-sim-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  engine::Log::Warn("hexcape-sim: playing in {} (--data-dir chooses the folder)", pattern);
  return pattern;
}

bool Write(const SimToolOptions& o, const Gathered& g) {
  // The comparison is exact: any other ending, .CSV included, gives JSON.
  const bool csv = fs::path(o.out).extension() == ".csv";
  const std::string text = csv ? ReportCsv(g.levels) : ReportJson(o.bot, g.levels, g.frames);
  if (o.out.empty()) {
    std::fputs(text.c_str(), stdout);
    return true;
  }
  if (!WriteText(o.out, text)) return false;
  return o.frameTimes.empty() || WriteText(o.frameTimes, g.frames.Text());
}

}  // namespace

int RunSimTool(const SimToolOptions& o, const char* self) {
  engine::Log::SetConsoleLevel(engine::Log::Level::Warning);
  std::shared_ptr<const LevelSettings> only;
  if (!o.levelSettings.empty()) {
    RegisterGameTemplates();
    // Loaded in both modes, so a bad asset shows up before any play starts. Children get only the
    // asset's path and load it themselves.
    only = std::make_shared<const LevelSettings>(LoadLevelSettings(o.levelSettings));
  }
  const std::string root = DataRoot(o);
  if (root.empty()) {
    engine::Log::Error("hexcape-sim: cannot make a temporary data folder");
    return 1;
  }
  Gathered gathered;
  bool ok = true;
  if (o.jobs > 1 && o.seeds > 1) {
    ok = PlayInChildren(o, self, root, gathered);
  } else {
    Progress bar(o.progress, o.seeds * o.levels);
    for (int i = 0; i < o.seeds && ok; ++i) {
      // Levels of the earlier seeds, so the bar runs on: with 10 levels a seed, the third seed
      // starts at 20. PlayHere appends its levels only after its run, so the number holds
      // meanwhile.
      const int before = int(gathered.levels.size());
      ok = PlayHere(o, o.seed + std::uint64_t(i), SeedFolder(root, o, o.seed + std::uint64_t(i)),
                    only, gathered, [&](int done) { bar.Draw(before + done); });
    }
  }
  if (!ok) return 1;
  return Write(o, gathered) ? 0 : 1;
}

}  // namespace game
