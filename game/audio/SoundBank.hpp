// SoundBank: the game's sounds and music loops, synthesised once a run from
// the designer data. Load reads both files (a bad file throws DataError
// there, at start-up); Synthesise, called once there is an output to hear
// them, leaves the work to a worker thread, so no frame waits for it: the
// effects come first (a few milliseconds), then the loops. Preload, called
// at process start, does the reading on the worker too, while the window
// opens; Load then only waits for it and rethrows its error. Until a sound
// is made, asking for it gives none and the moment is silent.
#pragma once

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "game/data/MusicData.hpp"
#include "game/data/SoundData.hpp"

namespace game {

class SoundBank {
 public:
  struct Sound {
    std::string name;
    SoundDef def;
    engine::AudioClip clip;
    std::atomic<bool> ready{false};
  };
  struct Loop {
    std::string name;
    engine::Song song;
    engine::AudioClip clip;
    std::atomic<bool> ready{false};
  };

  // The run's bank, loaded from the asset folder on first use.
  static SoundBank& Shared();

  SoundBank() = default;
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // Reads the files and makes everything on the worker; once only.
  void Preload(const std::string& soundsPath, const std::string& musicPath);
  // Reads the files, or waits for Preload to have read them; once only
  // (later calls do nothing). Throws engine::DataError.
  void Load(const std::string& soundsPath, const std::string& musicPath);
  bool loaded() const { return loaded_; }
  // Starts the worker once (after Load; later calls do nothing).
  void Synthesise();
  // Synthesises and blocks until everything is made (tools and tests).
  void WaitUntilReady();
  bool ready() const { return done_.load(std::memory_order_acquire); }

  // The made sound or loop of that name, else nullptr.
  const Sound* FindSound(std::string_view name) const;
  const engine::AudioClip* FindLoop(std::string_view name) const;
  const FootstepData& footsteps() const { return footsteps_; }
  const std::vector<std::unique_ptr<Sound>>& sounds() const { return sounds_; }
  const std::vector<std::unique_ptr<Loop>>& loops() const { return loops_; }
  // Seconds the worker spent on the effects and on the loops.
  double effectsSeconds() const { return effectsSeconds_; }
  double loopsSeconds() const { return loopsSeconds_; }

 private:
  void Read(const std::string& soundsPath, const std::string& musicPath);
  void Work();

  bool loaded_ = false;
  FootstepData footsteps_;
  std::vector<std::unique_ptr<Sound>> sounds_;  // sorted by name
  std::vector<std::unique_ptr<Loop>> loops_;    // in the order of kMusicNames, then the rest
  std::thread worker_;
  std::shared_future<void> preload_;  // valid once Preload ran: the files are read
  std::atomic<bool> cancel_{false}, done_{false};
  double effectsSeconds_ = 0, loopsSeconds_ = 0;  // written by the worker before done_
};

}  // namespace game
