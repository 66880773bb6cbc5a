/*
 * Reads the sound and music definitions, then renders them to clips on a worker thread while the
 * game runs. Either Preload does both on the worker and Load waits for the reading alone, or Load
 * reads on the caller's thread and Synthesise starts the rendering. Each entry has its own ready
 * flag, and the Find methods return null until it is set.
 */
#include "game/audio/SoundBank.hpp"

#include <algorithm>

#include "engine/audio/Synth.hpp"

namespace game {

namespace {

// The same sound always gets the same noise.
std::uint32_t SeedOf(std::string_view name) {
  std::uint32_t h = 2166136261u;
  // The cast to an unsigned byte gives the same seed whether char is signed or not.
  for (char c : name) h = (h ^ std::uint8_t(c)) * 16777619u;
  return h;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

SoundBank& SoundBank::Shared() {
  static SoundBank bank;
  return bank;
}

SoundBank::~SoundBank() {
  // Set before the join, so that Work stops at its next check instead of rendering everything
  // first.
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void SoundBank::Preload(const std::string& soundsPath, const std::string& musicPath) {
  if (loaded_ || preload_.valid()) return;
  std::promise<void> read;
  // The future is fulfilled between Read and Work, so Load waits for the files but not for the
  // synthesis.
  preload_ = read.get_future().share();
  worker_ = std::thread([this, soundsPath, musicPath, read = std::move(read)]() mutable {
    try {
      Read(soundsPath, musicPath);
    } catch (...) {
      // An exception leaving the thread function would end the program, so it is carried over to
      // Load.
      read.set_exception(std::current_exception());
      return;
    }
    read.set_value();
    Work();
  });
}

void SoundBank::Load(const std::string& soundsPath, const std::string& musicPath) {
  if (loaded_) return;
  if (preload_.valid())
    preload_.get();  // rethrows the worker's DataError
  else
    Read(soundsPath, musicPath);
  loaded_ = true;
}

void SoundBank::Read(const std::string& soundsPath, const std::string& musicPath) {
  SoundData sounds = LoadSoundData(soundsPath);
  MusicData music = LoadMusicData(musicPath);
  footsteps_ = sounds.footsteps;
  for (auto& [name, def] : sounds.sounds) {
    // Held by pointer so that a Sound keeps its address when the vector grows; GameAudio uses that
    // address as a key.
    auto s = std::make_unique<Sound>();
    s->name = name;
    s->def = std::move(def);
    // FindSound searches by halves, so entries must be appended in name order.
    sounds_.push_back(std::move(s));
  }
  for (auto& [name, song] : music.loops) {
    auto l = std::make_unique<Loop>();
    l->name = name;
    l->song = std::move(song);
    loops_.push_back(std::move(l));
  }
  // The menu's loop first: it is the first heard.
  auto rank = [](const std::string& name) {
    const auto* at = std::find(std::begin(kMusicNames), std::end(kMusicNames), name);
    // A name not in kMusicNames ranks after all the listed ones.
    return at - std::begin(kMusicNames);
  };
  std::stable_sort(loops_.begin(), loops_.end(),
                   [&](const auto& a, const auto& b) { return rank(a->name) < rank(b->name); });
}

void SoundBank::Synthesise() {
  // After a Preload the worker already goes on to Work by itself, so a thread starts only when
  // none is joinable and the work is not done.
  if (loaded_ && !worker_.joinable() && !done_) worker_ = std::thread([this] { Work(); });
}

void SoundBank::Work() {
  auto start = std::chrono::steady_clock::now();
  for (auto& s : sounds_) {
    if (cancel_) return;
    s->clip = engine::RenderPatch(s->def.patch, SeedOf(s->name));
    // The release store comes after the clip is written and pairs with the acquire load in
    // FindSound: whoever sees ready also sees the whole clip.
    s->ready.store(true, std::memory_order_release);
  }
  effectsSeconds_ = SecondsSince(start);
  start = std::chrono::steady_clock::now();
  for (auto& l : loops_) {
    if (cancel_) return;
    l->clip = engine::RenderSong(l->song, SeedOf(l->name), &cancel_);
    // RenderSong is given cancel_ too, so a clip that may have been cut short is not marked ready.
    if (cancel_) return;
    l->ready.store(true, std::memory_order_release);
  }
  loopsSeconds_ = SecondsSince(start);
  done_.store(true, std::memory_order_release);
}

void SoundBank::WaitUntilReady() {
  Synthesise();
  if (worker_.joinable()) worker_.join();
}

const SoundBank::Sound* SoundBank::FindSound(std::string_view name) const {
  const auto it = std::lower_bound(sounds_.begin(), sounds_.end(), name,
                                   [](const auto& s, std::string_view n) { return s->name < n; });
  // lower_bound gives the first name not less than the one sought, which may be a different name.
  if (it == sounds_.end() || (*it)->name != name) return nullptr;
  return (*it)->ready.load(std::memory_order_acquire) ? it->get() : nullptr;
}

const engine::AudioClip* SoundBank::FindLoop(std::string_view name) const {
  // Searched one by one, because loops_ is ordered by rank and not by name.
  for (const auto& l : loops_)
    if (l->name == name) return l->ready.load(std::memory_order_acquire) ? &l->clip : nullptr;
  return nullptr;
}

}  // namespace game
