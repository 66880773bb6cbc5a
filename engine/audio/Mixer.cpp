/*
 * Mixes voices and two music decks into interleaved stereo. Play, Stop and the setters touch no
 * mixing state: they push commands into queue_, and Mix, called by the output, applies them in
 * order before it mixes. Each block adds the voices, then the outgoing and the current deck, and
 * soft-clips the sum. Publish hands the outcome back through atomics, which IsPlaying reads.
 */
#include "engine/audio/Mixer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kHalfPi = 1.57079633f;

// A balance law: both sides at full gain in the middle, one side fading out
// as the pan moves away from it.
void PanGains(float pan, float gain, float& left, float& right) {
  // Maps -1..1 to a quarter circle. Pan 0.5 gives about 0.54 left and 1 right, since the right
  // side is capped at full gain.
  const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1) * kHalfPi / 2;
  left = gain * std::min(1.0f, std::sqrt(2.0f) * std::cos(angle));
  right = gain * std::min(1.0f, std::sqrt(2.0f) * std::sin(angle));
}

// Above the knee, peaks bend smoothly toward 1 instead of clipping.
float SoftClip(float x) {
  constexpr float knee = 0.8f;
  const float a = std::abs(x);
  if (a <= knee) return x;
  // An input of 1.0 comes out at about 0.95. The slope is 1 at the knee, so the curve joins the
  // straight part without a corner.
  const float bent = knee + (1 - knee) * std::tanh((a - knee) / (1 - knee));
  return std::copysign(bent, x);
}

}  // namespace

float DistanceGain(float distance, float minDistance, float maxDistance) {
  if (distance <= minDistance) return 1;
  if (distance >= maxDistance) return 0;
  // Inverse distance alone would not reach zero, so the last quarter of the range fades out. With
  // 2 and 10 the taper starts at 8; at 9 the gain is 2/9 * 0.5, about 0.11.
  const float taper =
      std::clamp((maxDistance - distance) / (0.25f * (maxDistance - minDistance)), 0.0f, 1.0f);
  return minDistance / distance * taper;
}

// Keeps kTailSlots slots beyond the limit, where displaced voices can fade out beside their
// replacements.
Mixer::Mixer(int voiceLimit) : limit_(std::clamp(voiceLimit, 1, kMaxVoices - kTailSlots)) {}

void Mixer::Send(const Command& c) {
  // A full queue loses the command and counts it; the caller is not told, and Play still returns
  // an id.
  if (!queue_.Push(c)) dropped_.fetch_add(1, std::memory_order_relaxed);
}

VoiceId Mixer::Play(const AudioClip& clip, const VoiceParams& params) {
  Command c{Command::Kind::Play};
  c.id = nextId_++;
  // Id 0 marks a free slot, so the counter skips it when it wraps.
  if (nextId_ == 0) nextId_ = 1;
  c.clip = &clip;
  c.params = params;
  c.params.pitch = std::clamp(params.pitch, 0.25f, 4.0f);
  Send(c);
  return c.id;
}

void Mixer::Stop(VoiceId id) {
  Command c{Command::Kind::Stop};
  c.id = id;
  Send(c);
}

void Mixer::SetListener(Vec3 position, Vec3 right) {
  Command c{Command::Kind::Listener};
  c.a = position;
  c.b = right;
  Send(c);
}

// The index picks what is scaled: 0 everything, 1 and 3 the music, 2 the voices. Factors above 1
// are cut to 1.
void Mixer::SendVolume(int which, float volume) {
  Command c{Command::Kind::Volume};
  c.which = which;
  c.value = std::clamp(volume, 0.0f, 1.0f);
  Send(c);
}

void Mixer::SetMasterVolume(float volume) {
  SendVolume(0, volume);
}
void Mixer::SetMusicVolume(float volume) {
  SendVolume(1, volume);
}
void Mixer::SetEffectsVolume(float volume) {
  SendVolume(2, volume);
}
void Mixer::SetMusicDuck(float factor) {
  SendVolume(3, factor);
}

void Mixer::PlayMusic(const AudioClip* clip, float fadeSeconds, bool keepPhase) {
  Command c{Command::Kind::Music};
  c.clip = clip;
  c.value = fadeSeconds;
  c.flag = keepPhase;
  Send(c);
}

void Mixer::SetPaused(bool paused) {
  Command c{Command::Kind::Pause};
  c.flag = paused;
  Send(c);
}

// Answers from the last Publish, so a voice just started is not seen until the next Mix.
bool Mixer::IsPlaying(VoiceId id) const {
  if (id == 0) return false;
  for (const auto& playing : playingIds_)
    if (playing.load(std::memory_order_relaxed) == id) return true;
  return false;
}

void Mixer::Apply(const Command& c) {
  switch (c.kind) {
    case Command::Kind::Play:
      StartVoice(c);
      break;
    case Command::Kind::Stop:
      for (Voice& v : voices_)
        if (v.id == c.id) v.fading = true;
      break;
    case Command::Kind::Listener:
      listener_ = c.a;
      // Normalising a vector of no length would give NaN and spoil every spatial pan.
      right_ = glm::length(c.b) > 1e-6f ? glm::normalize(c.b) : Vec3(1, 0, 0);
      break;
    case Command::Kind::Volume:
      volumes_[c.which] = c.value;
      break;
    case Command::Kind::Music:
      StartMusic(c);
      break;
    case Command::Kind::Pause:
      paused_ = c.flag;
      break;
  }
}

float Mixer::SpatialGain(const VoiceParams& p, float& pan) const {
  pan = p.pan;
  if (!p.spatial) return 1;
  const Vec3 offset = p.position - listener_;
  const float distance = glm::length(offset);
  // A source straight to the right adds 0.7. The sum may leave -1..1; PanGains clamps it. Very
  // near the listener there is no usable direction to divide out.
  if (distance > 1e-3f) pan += 0.7f * glm::dot(offset / distance, right_);
  return DistanceGain(distance, p.minDistance, p.maxDistance);
}

void Mixer::StartVoice(const Command& c) {
  float pan = 0;
  // Takes the louder of the first two blocks, so a clip with a soft start is not judged by that
  // alone.
  const float loudness = c.params.volume * SpatialGain(c.params, pan) *
                         std::max(c.clip->LevelAt(0), c.clip->LevelAt(kLevelBlock));
  Voice* free = nullptr;
  Voice* quietest = nullptr;
  int active = 0;
  for (int i = 0; i < limit_ + kTailSlots; ++i) {
    Voice& v = voices_[i];
    if (v.id == 0) {
      if (!free) free = &v;
    } else if (!v.fading) {
      ++active;
      if (!quietest || v.loudness < quietest->loudness) quietest = &v;
    }
  }
  // At the limit a newcomer quieter than every active voice is refused; on a tie it wins. The
  // limit is at least 1, so quietest is set here.
  if (active >= limit_) {
    if (loudness < quietest->loudness) return;
    quietest->fading = true;
  }
  if (!free) {  // every tail slot is still fading: cut one short
    // This may be the very voice displaced above.
    for (int i = 0; i < limit_ + kTailSlots && !free; ++i)
      if (voices_[i].fading) free = &voices_[i];
  }
  if (!free) return;
  *free = Voice{c.id, c.clip, c.params};
  free->loudness = loudness;
}

void Mixer::StartMusic(const Command& c) {
  const float fade = std::max(c.value, 0.01f);
  const float step = 1.0f / (fade * kSampleRate);
  // Asking for the current loop again changes only its fade rate; it does not restart.
  if (c.clip && c.clip == current_.clip) {
    current_.fadeStep = step;
    return;
  }
  if (c.clip && c.clip == previous_.clip) {
    // Each deck keeps its position and gain, so the fade turns round from where it was.
    std::swap(current_, previous_);  // back to the loop that was fading out
  } else {
    // Must be read before current_ is replaced. With keepPhase, frame 100000 carried into a loop
    // of 44100 frames becomes 11800.
    const double phase = current_.clip ? current_.position : 0;
    previous_ = current_;
    current_ = Deck{c.clip};
    if (c.clip && c.flag && c.clip->frames() > 0)
      current_.position = std::fmod(phase, double(c.clip->frames()));
  }
  current_.fadeStep = step;
  previous_.fadeStep = -step;
  music_.store(current_.clip, std::memory_order_relaxed);
}

void Mixer::MixVoice(Voice& v, float* out, int frames) {
  const AudioClip& clip = *v.clip;
  const std::size_t n = clip.frames();
  float pan = 0;
  const float spatial = SpatialGain(v.params, pan);
  const float gain = v.fading ? 0 : v.params.volume * spatial * volumes_[0] * volumes_[2];
  float targetL, targetR;
  PanGains(pan, gain, targetL, targetR);
  if (v.fresh) {  // a voice starts at its gain: its attack stays sharp
    v.gainL = targetL;
    v.gainR = targetR;
    v.fresh = false;
  }
  float gl = v.gainL, gr = v.gainR;
  // Gains move in a straight line across the block, so changes of volume, pan or position make no
  // step. A fading voice reaches zero at the block's end.
  const float dl = (targetL - gl) / frames, dr = (targetR - gr) / frames;
  const float* s = clip.samples.data();
  const double step = v.params.pitch;
  double pos = v.position;
  bool ended = n == 0;
  for (int i = 0; i < frames && !ended; ++i) {
    const auto i0 = std::size_t(pos);
    const float frac = float(pos - double(i0));
    // The last frame blends into the first when looping; otherwise it repeats itself, which keeps
    // the read inside the clip.
    const std::size_t i1 = i0 + 1 < n ? i0 + 1 : (v.params.loop ? 0 : i0);
    if (clip.channels == 1) {
      const float x = s[i0] + (s[i1] - s[i0]) * frac;
      out[2 * i] += x * gl;
      out[2 * i + 1] += x * gr;
    } else {
      out[2 * i] += (s[2 * i0] + (s[2 * i1] - s[2 * i0]) * frac) * gl;
      out[2 * i + 1] += (s[2 * i0 + 1] + (s[2 * i1 + 1] - s[2 * i0 + 1]) * frac) * gr;
    }
    gl += dl;
    gr += dr;
    pos += step;
    // A step can overshoot the end. The remainder is kept so the loop stays in time: 1002.5 in
    // 1000 frames becomes 2.5.
    if (pos >= double(n)) {
      if (v.params.loop)
        pos = std::fmod(pos, double(n));
      else
        ended = true;
    }
  }
  v.position = pos;
  v.gainL = targetL;
  v.gainR = targetR;
  // A loop is rated by its loudest block, so a quiet passage does not get it stolen; a one-shot is
  // rated by where it is now.
  v.loudness =
      v.params.volume * spatial * (v.params.loop ? clip.loudest : clip.LevelAt(std::size_t(pos)));
  if (ended || v.fading) v.id = 0;
}

void Mixer::MixDeck(Deck& d, float* out, int frames) {
  if (!d.clip) return;
  const AudioClip& clip = *d.clip;
  const std::size_t n = clip.frames();
  d.fade = std::clamp(d.fade + d.fadeStep * frames, 0.0f, 1.0f);
  // The sine keeps the power of a crossfade even: halfway, both decks are at about 0.71.
  const float target = std::sin(d.fade * kHalfPi) * volumes_[0] * volumes_[1] * volumes_[3];
  const float dg = (target - d.gain) / frames;
  float g = d.gain;
  const float* s = clip.samples.data();
  auto pos = std::size_t(d.position);
  for (int i = 0; i < frames && n > 0; ++i) {
    const float l = clip.channels == 2 ? s[2 * pos] : s[pos];
    const float r = clip.channels == 2 ? s[2 * pos + 1] : s[pos];
    out[2 * i] += l * g;
    out[2 * i + 1] += r * g;
    g += dg;
    if (++pos >= n) pos = 0;
  }
  d.position = double(pos);
  d.gain = target;
  // Released only after the block that ramped its gain down to zero.
  if (d.fade <= 0 && d.fadeStep < 0) d = Deck{};
}

void Mixer::MixBlock(float* out, int frames) {
  for (int i = 0; i < limit_ + kTailSlots; ++i) {
    Voice& v = voices_[i];
    if (v.id != 0) MixVoice(v, out, frames);
  }
  MixDeck(previous_, out, frames);
  MixDeck(current_, out, frames);
  for (int i = 0; i < 2 * frames; ++i) out[i] = SoftClip(out[i]);
}

void Mixer::Publish() {
  int playing = 0;
  for (int i = 0; i < kMaxVoices; ++i) {
    const Voice& v = voices_[i];
    // Fading voices are reported as already stopped, although they still sound.
    const VoiceId id = v.fading ? 0 : v.id;
    playing += id != 0;
    playingIds_[i].store(id, std::memory_order_relaxed);
  }
  playing_.store(playing, std::memory_order_relaxed);
  music_.store(current_.clip, std::memory_order_relaxed);
}

void Mixer::Mix(float* out, int frames) {
  // Commands are applied even while paused, but voices and decks then hold their positions and the
  // output is silence.
  Command c;
  while (queue_.Pop(c)) Apply(c);
  std::fill(out, out + 2 * frames, 0.0f);
  if (!paused_)
    for (int done = 0; done < frames; done += kBlock)
      MixBlock(out + 2 * done, std::min(kBlock, frames - done));
  Publish();
}

}  // namespace engine
