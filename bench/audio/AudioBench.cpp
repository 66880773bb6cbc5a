// Sound costs:
// - BM_Mix32Voices: the audio thread's mix of one 512-frame callback (11.6 ms
//   of sound) with 32 voices (mono effects at several pitches, half of them
//   spatial) and a music loop; `core` is the share of one core it takes.
// - BM_FrameAudioWork: the frame thread's audio work in one frame: the
//   sound component and the music director in a scene of their own (the
//   frame loop's own cost included), the listener set, and two moments
//   sounded (door, button), each a command queued for the mixer.
// - BM_SynthesiseEffects / BM_SynthesiseLoops: the whole designer set made
//   from data/sounds.json and data/music.json (the worker thread's work).
// - BM_FirstFrameSoundCost: what sound adds to the first frame when the
//   launcher preloaded the bank; BM_ReadSoundFiles: reading the two files,
//   what it would add without the preload (headless runs and tests).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/audio/AudioRecorder.hpp"
#include "engine/audio/Sequencer.hpp"
#include "engine/audio/Synth.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/ui/Button.hpp"
#include "game/audio/SoundBank.hpp"
#include "game/data/MusicData.hpp"
#include "game/data/SoundData.hpp"
#include "game/maze/DoorController.hpp"
#include "game/prefabs/AudioPrefabs.hpp"

namespace {

constexpr int kCallback = 512;

game::SoundBank& ReadyBank() {
  static const bool registered = [] {
    game::RegisterAudioPrefabs();
    game::SoundBank::Shared().WaitUntilReady();
    return true;
  }();
  (void)registered;
  return game::SoundBank::Shared();
}

void BM_Mix32Voices(benchmark::State& state) {
  game::SoundBank& bank = ReadyBank();
  engine::Mixer mixer(32);
  const auto& sounds = bank.sounds();
  for (int i = 0; i < 32; ++i) {
    engine::VoiceParams p;
    p.loop = true;
    p.volume = 0.2f + 0.02f * float(i);
    p.pitch = 0.8f + 0.0125f * float(i);
    p.spatial = i % 2 == 0;
    p.position = {float(i), 0, float(i % 5)};
    mixer.Play(sounds[std::size_t(i) % sounds.size()]->clip, p);
  }
  mixer.PlayMusic(bank.FindLoop("Alarm"), 0.01f);
  std::vector<float> out(2 * kCallback);
  for (auto _ : state) {
    mixer.Mix(out.data(), kCallback);
    benchmark::DoNotOptimize(out.data());
  }
  if (mixer.playingVoices() != 32) state.SkipWithError("not all 32 voices play");
  // Seconds of mixing per second of sound, in per cent of one core.
  state.counters["core_pct"] = benchmark::Counter(
      double(kCallback) / engine::kSampleRate / 100,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix32Voices);

void BM_FrameAudioWork(benchmark::State& state) {
  ReadyBank();
  engine::AudioRecorder rec;
  engine::SceneManager scenes;
  scenes.Load([](engine::Scene& s) { s.Instantiate(*engine::PrefabCatalogue::Find("GameAudio")); },
              "Bench");
  engine::FrameLoop loop(scenes);
  loop.Step(1.0f / 60);
  int frame = 0;
  for (auto _ : state) {
    loop.Step(1.0f / 60);
    game::DoorController::DoorOpened.Invoke({1, 0, 2});
    engine::Button::AnyPressed.Invoke();
    if (++frame % 64 == 0) {  // the audio thread drains the queue meanwhile
      state.PauseTiming();
      rec.Render(kCallback);
      rec.Clear();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_FrameAudioWork);

void BM_SynthesiseEffects(benchmark::State& state) {
  const game::SoundData data = game::LoadSoundData(game::SoundDataPath());
  for (auto _ : state)
    for (const auto& [name, def] : data.sounds)
      benchmark::DoNotOptimize(engine::RenderPatch(def.patch));
  state.counters["sounds"] = double(data.sounds.size());
}
BENCHMARK(BM_SynthesiseEffects)->Unit(benchmark::kMillisecond);

void BM_SynthesiseLoops(benchmark::State& state) {
  const game::MusicData data = game::LoadMusicData(game::MusicDataPath());
  double seconds = 0;
  for (auto _ : state)
    for (const auto& [name, song] : data.loops) {
      benchmark::DoNotOptimize(engine::RenderSong(song));
      seconds += song.seconds();
    }
  state.counters["music_s"] = seconds / double(state.iterations());
}
BENCHMARK(BM_SynthesiseLoops)->Unit(benchmark::kMillisecond)->Iterations(3);

// As the launcher does it: preloaded at process start, read while the
// window opens (30 ms here; more in practice), then the scene's Load.
void BM_FirstFrameSoundCost(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto bank = std::make_unique<game::SoundBank>();
    bank->Preload(game::SoundDataPath(), game::MusicDataPath());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    state.ResumeTiming();
    bank->Load(game::SoundDataPath(), game::MusicDataPath());
    bank->Synthesise();
    state.PauseTiming();
    bank.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstFrameSoundCost)->Unit(benchmark::kMicrosecond)->Iterations(5);

void BM_ReadSoundFiles(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(game::LoadSoundData(game::SoundDataPath()));
    benchmark::DoNotOptimize(game::LoadMusicData(game::MusicDataPath()));
  }
}
BENCHMARK(BM_ReadSoundFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
