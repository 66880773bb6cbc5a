/*
 * Drives the game scene with a bot, one fixed step after another, and records each level played.
 * PlayLevels resets the shared clock, input and random generator, installs the bot as input
 * source, loads the scene and steps the loop. In every frame LevelWatch looks at the scene
 * manager's load count and the session's state to tell when a level began, ended and was left. A
 * level is handed over only once the next load is seen, so money paid after its end is included.
 * Because that state is shared, two runs in one process must not overlap.
 */
#include "app/sim/Simulation.hpp"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "engine/core/FrameLoop.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Hash.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "app/launcher/Replay.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/InputRecording.hpp"
#include "game/bot/CarefulBot.hpp"
#include "game/bot/RandomBot.hpp"
#include "game/level/LevelController.hpp"
#include "game/npc/BossController.hpp"
#include "game/npc/EnemyMovementController.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/player/PlayerCombat.hpp"
#include "game/player/PlayerController.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/session/GameManager.hpp"

namespace game {

namespace {

// Game time advances by this much each frame however long the frame takes to compute, so a slow
// machine does not change the time a level reports.
constexpr float kStep = 1.0f / 60.0f;
// Below the floors: the player sank into the sea.
constexpr float kUnderWater = -0.2f;

// Folds one position into the running hash; the result depends on the order of the calls.
void MixPosition(std::uint64_t& hash, const engine::GameObject& o) {
  hash = engine::Fnv1aValue(hash, o.transform().position());
}

// Follows the game from frame to frame and writes down each level.
class LevelWatch {
 public:
  explicit LevelWatch(engine::SceneManager& scenes) : scenes_(scenes) {}

  // Before each frame; true once a level finished (it is in `done`).
  bool Frame(std::uint64_t seed);
  // Overwritten when the next level finishes, so it has to be copied as soon as Frame returns
  // true.
  SimLevel done;

 private:
  void Start(const GameManager& session);
  void End(const GameManager& session);

  engine::SceneManager& scenes_;
  // Starts at -1 so that the first load counts as new; nothing is reported for it, since no level
  // was playing.
  int load_ = -1;
  SimLevel current_;
  // playing_ stays set after the level's end until the next load; ended_ marks the stretch between
  // the two.
  bool playing_ = false, ended_ = false;
  int moneyAtStart_ = 0, moneyAtEnd_ = 0, lastMoney_ = 0;
  double startTime_ = 0;
  std::int64_t startFrame_ = 0;
};

bool LevelWatch::Frame(std::uint64_t seed) {
  bool finished = false;
  if (load_ != scenes_.loads()) {
    if (playing_) {
      done = current_;
      if (!ended_) {  // left during play
        done.cause = "abandoned";
        done.seconds = engine::Time::time() - startTime_;
        done.frames = engine::Time::frameCount() - startFrame_;
        moneyAtEnd_ = lastMoney_;
      }
      // lastMoney_ still holds the old scene's last value, as it is updated only further down.
      // With 120 at the end of play and 170 when last seen, the reward is 50. For an abandoned
      // level both are equal, giving 0.
      done.reward = lastMoney_ - moneyAtEnd_;
      finished = true;
    }
    load_ = scenes_.loads();
    current_ = SimLevel{};
    current_.seed = seed;
    playing_ = ended_ = false;
  }
  const GameManager* session = GameManager::Singleton.get();
  if (!session || !session->levelSettings()) return finished;
  lastMoney_ = session->data.money;
  // Start comes before the detection and end checks, which measure from the time it stores.
  if (!playing_ && session->isPlaying) Start(*session);
  const LevelController* level = LevelController::levelSingleton.get();
  if (playing_ && !ended_ && current_.detectedAt < 0 && level && level->_playerDetected)
    current_.detectedAt = engine::Time::time() - startTime_;
  if (playing_ && !ended_ && !session->isPlaying) End(*session);
  return finished;
}

void LevelWatch::Start(const GameManager& session) {
  playing_ = true;
  current_.level = session.data.levelDisplay;
  current_.settings = session.levelSettings()->name;
  moneyAtStart_ = session.data.money;
  startTime_ = engine::Time::time();
  startFrame_ = engine::Time::frameCount();
  if (const LevelController* level = LevelController::levelSingleton.get())
    current_.hostages = int(level->_npcs.size());
}

// Runs in the first frame that finds play stopped. Money is compared with the start's here, so
// what is paid later counts as reward and not as found.
void LevelWatch::End(const GameManager& session) {
  ended_ = true;
  moneyAtEnd_ = session.data.money;
  current_.moneyFound = moneyAtEnd_ - moneyAtStart_;
  current_.seconds = engine::Time::time() - startTime_;
  current_.frames = engine::Time::frameCount() - startFrame_;
  const LevelController* level = LevelController::levelSingleton.get();
  const PlayerController* player = level ? level->player.get() : nullptr;
  const auto* combat = player ? player->GetComponent<PlayerCombat>() : nullptr;
  // A missing level, player or combat component counts as a loss.
  current_.won = combat && !combat->isDead;
  if (level) {
    current_.rating = level->CalculateLevelRating();
    current_.rescued = level->RescuedNPCs;
  }
  if (!current_.won) {
    const BossController* boss = level ? level->scene().FindObjectOfType<BossController>() : nullptr;
    // Checked in this order, a player who sinks while the boss is active counts as drowned.
    if (player && player->transform().position().y < kUnderWater) current_.cause = "drowned";
    else if (boss && boss->isActivated) current_.cause = "boss";
    else current_.cause = "caught";
  }
}

// Resident memory of this process, in KiB (0 where /proc is missing).
std::int64_t ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t pages = 0, resident = 0;
  // The first two fields are the total and the resident size in pages. With 4096-byte pages, 300
  // resident pages make 300 * 4 = 1200 KiB.
  if (!(statm >> pages >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Adds the player, then the guards, then the hostages. Frames without a level or player leave the
// hash as it was, and empty hostage entries are skipped.
void HashFrame(std::uint64_t& hash) {
  const LevelController* level = LevelController::levelSingleton.get();
  if (!level || !level->player) return;
  MixPosition(hash, level->player->gameObject());
  for (const auto* guard : level->scene().FindObjectsOfType<EnemyMovementController>())
    MixPosition(hash, guard->gameObject());
  for (const auto& h : level->_npcs)
    if (h) MixPosition(hash, h->gameObject());
}

// Any name but "random" gives the careful bot. Only the random one is handed the seed.
std::unique_ptr<Bot> MakeBot(const SimOptions& options, engine::SceneManager& scenes) {
  if (options.bot == "random") return std::make_unique<RandomBot>(scenes, options.seed);
  return std::make_unique<CarefulBot>(scenes);
}

}  // namespace

std::function<void(engine::Scene&)> GameSceneBuilder(std::shared_ptr<const LevelSettings> only) {
  if (!only) return BuildGameScene;
  return [only](engine::Scene& scene) {
    BuildGameScene(scene);
    // Before its start-up, which picks the level from these lists.
    if (auto* session = scene.FindObjectOfType<GameManager>(true)) {
      // Both lists are replaced, so the asset is played whichever of them the session picks from.
      // The lambda's own shared pointer keeps the asset alive for later reloads.
      session->_levelSettings = {only};
      session->_levelTemplateSettings = {only};
    }
  };
}

SimRun PlayLevels(const SimOptions& options) {
  SimRun run;
  run.positionHash = engine::kFnv1aStart;
  // The templates first: a replay of the run registers them before it seeds.
  RegisterGameTemplates();
  // An earlier seed played in this process has left its time and input behind; both are cleared
  // before the new run.
  engine::Time::Reset();
  engine::Input::Reset();
  engine::Random::Seed(options.seed);
  engine::SceneManager scenes;
  std::unique_ptr<Bot> bot = MakeBot(options, scenes);
  // With replays: the session's input frames, one file a level.
  engine::Recording recording;
  // Wraps the bot and writes into `recording`, but becomes the input source only when replays are
  // wanted.
  engine::RecordingInput recorder(bot.get(), recording);
  if (!options.replays.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.replays, ec);
    BeginRecording(recording, options.seed, options.levelAsset);
  }
  engine::Input::SetSource(options.replays.empty() ? static_cast<engine::InputSource*>(bot.get())
                                                   : &recorder);
  std::size_t levelStart = 0;  // the recording's frame where the level's load began
  // Declared after the bot and the recorder, so it is destroyed before them, also when an
  // exception leaves the function. The input system then never keeps a pointer to a dead source.
  struct Unhook {
    ~Unhook() {
      engine::Input::SetSource(nullptr);
      engine::Input::Reset();
    }
  } unhook;

  scenes.Load(GameSceneBuilder(options.only), "Game");
  engine::FrameLoop loop(scenes);
  LevelWatch watch(scenes);
  bool levelDone = false;
  loop.onInput = [&] {
    engine::Input::BeginFrame();
    levelDone = watch.Frame(options.seed);
  };
  std::int64_t levelFrames = 0;
  while (int(run.levels.size()) < options.levels) {
    const auto before = std::chrono::steady_clock::now();
    loop.Step(kStep);
    const auto after = std::chrono::steady_clock::now();
    // Only the step itself is timed; hashing and replay writing stay outside.
    run.frameTimes.Add(std::chrono::duration<float, std::milli>(after - before).count());
    ++run.frames;
    if (options.hashPositions) HashFrame(run.positionHash);
    if (levelDone) {
      run.levels.push_back(watch.done);
      run.levels.back().residentKb = ResidentKb();
      if (!options.replays.empty()) {
        // The recording is not cleared between levels and runs on from the session's start; this
        // entry tells where the level's own part begins. If the new load is found with 901 frames
        // recorded, the next level starts at index 900.
        recording.header["start-frame"] = std::to_string(levelStart);
        // The frame that found the new load already belongs to the next level.
        levelStart = recording.frames.size() - 1;
        const auto path = std::filesystem::path(options.replays) /
                          fmt::format("level-{:04d}.replay", run.levels.size());
        if (!WriteRecording(path.string(), recording)) {
          run.error = "a replay could not be written";
          break;
        }
      }
      levelDone = false;
      // The limit applies per level: the default 60 * 60 * 8 = 28800 frames of 1/60 s are 480
      // seconds of game time.
      levelFrames = 0;
      if (options.progress) options.progress(int(run.levels.size()));
    } else if (++levelFrames > options.maxFramesPerLevel) {
      run.error = "level " + std::to_string(run.levels.size() + 1) + " did not end within " +
                  std::to_string(options.maxFramesPerLevel) + " frames";
      break;
    }
  }
  // After an error the levels finished so far are still in the result, next to the message.
  return run;
}

}  // namespace game
