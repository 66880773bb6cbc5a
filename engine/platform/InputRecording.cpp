/*
 * Saves polled input as line-based text and plays it back. RecordingInput copies the frame after
 * the inner source has filled it, Recording::Text and Recording::Parse convert to and from text,
 * and ReplayInput hands the frames out in order. FrameLine and ReadFrame must agree on the order
 * and number of words, so a new InputFrame field needs a change in both. The recorder and the
 * player hold references to a Recording, which must outlive them.
 */
#include "engine/platform/InputRecording.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cstdlib>
#include <sstream>

#include "engine/core/Time.hpp"

namespace engine {

namespace {

constexpr const char* kMagic = "hexcape-recording 1";
using Keys = std::bitset<kKeyCount>;

// Writes the set as two hexadecimal halves, high then low, with bit i standing for the key of
// index i: Escape (1) alone gives "0.2", F12 (64) gives "1.0". Inserting a key in the middle of
// the enum would change what existing recordings mean.
std::string KeysText(const Keys& keys) {
  std::uint64_t low = 0, high = 0;
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    if (!keys[i]) continue;
    if (i < 64) low |= 1ull << i;
    else high |= 1ull << (i - 64);
  }
  return fmt::format("{:x}.{:x}", high, low);
}

bool ReadKeys(const std::string& text, Keys& keys) {
  const auto dot = text.find('.');
  if (dot == std::string::npos) return false;
  std::uint64_t high = 0, low = 0;
  const char* b = text.data();
  if (std::from_chars(b, b + dot, high, 16).ec != std::errc() ||
      std::from_chars(b + dot + 1, b + text.size(), low, 16).ec != std::errc())
    return false;
  // Reached after both halves were read, so a failure leaves the caller's set untouched.
  keys.reset();
  for (std::size_t i = 0; i < kKeyCount; ++i)
    keys[i] = i < 64 ? (low >> i) & 1 : (high >> (i - 64)) & 1;
  return true;
}

std::string F(float v) {
  return fmt::format("{:a}", v);
}

bool ReadFloat(const std::string& text, float& v) {
  char* end = nullptr;
  v = std::strtof(text.c_str(), &end);
  // The number must use up the whole word; the empty check is needed because strtof would also
  // stop at the terminator there.
  return end && *end == '\0' && !text.empty();
}

std::string FrameLine(const Recording::Frame& f) {
  const InputFrame& i = f.input;
  // One bit per state: a press in its first frame is held and down, 1 + 2 = 3.
  const int flags = (i.pointerHeld ? 1 : 0) | (i.pointerDown ? 2 : 0) | (i.pointerUp ? 4 : 0) |
                    (i.gamepadConnected ? 8 : 0) | (i.quitRequested ? 16 : 0);
  return fmt::format("{} {} {} {} {} {} {} {} {} {} {} {} {}\n", F(f.step), KeysText(i.keysHeld),
                     KeysText(i.keysDown), KeysText(i.keysUp), flags, F(i.pointerPosition.x),
                     F(i.pointerPosition.y), F(i.pointerDownPosition.x), F(i.pointerDownPosition.y),
                     F(i.screenSize.x), F(i.screenSize.y), F(i.leftStick.x), F(i.leftStick.y));
}

bool ReadFrame(const std::string& line, Recording::Frame& f) {
  std::istringstream in(line);
  std::string w[13];
  for (std::string& s : w)
    if (!(in >> s)) return false;
  std::string extra;
  // Exactly 13 words are accepted, so a line with a field too many fails like one with a field
  // missing.
  if (in >> extra) return false;
  InputFrame& i = f.input;
  int flags = 0;
  if (std::from_chars(w[4].data(), w[4].data() + w[4].size(), flags).ec != std::errc()) return false;
  i.pointerHeld = flags & 1;
  i.pointerDown = flags & 2;
  i.pointerUp = flags & 4;
  i.gamepadConnected = flags & 8;
  i.quitRequested = flags & 16;
  // The comparison refuses negative steps and also NaN, which compares false.
  return ReadFloat(w[0], f.step) && f.step >= 0 && ReadKeys(w[1], i.keysHeld) &&
         ReadKeys(w[2], i.keysDown) && ReadKeys(w[3], i.keysUp) &&
         ReadFloat(w[5], i.pointerPosition.x) && ReadFloat(w[6], i.pointerPosition.y) &&
         ReadFloat(w[7], i.pointerDownPosition.x) && ReadFloat(w[8], i.pointerDownPosition.y) &&
         ReadFloat(w[9], i.screenSize.x) && ReadFloat(w[10], i.screenSize.y) &&
         ReadFloat(w[11], i.leftStick.x) && ReadFloat(w[12], i.leftStick.y);
}

}  // namespace

std::string Recording::Text() const {
  std::string out = std::string(kMagic) + "\n";
  // The map iterates in name order, so equal recordings give equal text. A header entry must not
  // be called "frames", since Parse takes that name as the end of the header.
  for (const auto& [name, value] : header) out += name + " " + value + "\n";
  out += fmt::format("frames {}\n", frames.size());
  for (const Frame& f : frames) out += FrameLine(f);
  return out;
}

// Clears `out` first and fills it as it reads, so after a failure it holds the part read up to
// then. `number` follows the current line, counted from 1, for the error text.
bool Recording::Parse(const std::string& text, Recording& out, std::string& error) {
  out = Recording{};
  std::istringstream in(text);
  std::string line;
  int number = 1;
  if (!std::getline(in, line) || line != kMagic) {
    error = fmt::format("line 1: expected \"{}\"", kMagic);
    return false;
  }
  std::size_t count = 0;
  bool counted = false;
  while (!counted && std::getline(in, line)) {
    ++number;
    const auto space = line.find(' ');
    if (space == std::string::npos || space == 0) {
      error = fmt::format("line {}: expected a name and a value", number);
      return false;
    }
    // Splits at the first space, so a value may contain spaces itself. A repeated name keeps its
    // last value.
    const std::string name = line.substr(0, space), value = line.substr(space + 1);
    if (name == "frames") {
      const auto r = std::from_chars(value.data(), value.data() + value.size(), count);
      if (r.ec != std::errc() || r.ptr != value.data() + value.size()) {
        error = fmt::format("line {}: expected the number of frames", number);
        return false;
      }
      counted = true;
    } else {
      out.header[name] = value;
    }
  }
  if (!counted) {
    error = "no \"frames\" line";
    return false;
  }
  // The count comes from the text, so the memory reserved up front is capped at 16,777,216 frames;
  // the vector can still grow beyond that.
  out.frames.reserve(std::min<std::size_t>(count, 1u << 24));
  for (std::size_t i = 0; i < count; ++i) {
    ++number;
    Frame f;
    if (!std::getline(in, line) || !ReadFrame(line, f)) {
      error = fmt::format("line {}: expected frame {} of {}", number, i + 1, count);
      return false;
    }
    out.frames.push_back(f);
  }
  return true;
}

void RecordingInput::Poll(InputFrame& frame) {
  if (inner_) inner_->Poll(frame);
  // Runs without an inner source too, so the frame count matches the polls. The step is what Time
  // reports now, so time must have advanced to this frame before the poll.
  recording_.frames.push_back(Recording::Frame{Time::unscaledDeltaTime(), frame});
}

void ReplayInput::Poll(InputFrame& frame) {
  // Past the end the frame is left alone: held keys stay held, while the edges were already
  // cleared by Input::BeginFrame.
  if (next_ >= recording_.frames.size()) return;
  // Replaces the whole frame, edges included, rather than replaying transitions.
  frame = recording_.frames[next_++].input;
}

// Peeks without advancing, so it has to be asked before the Poll of the same frame; afterwards it
// gives the following frame's step.
bool ReplayInput::Next(float& step) const {
  if (next_ >= recording_.frames.size()) return false;
  step = recording_.frames[next_].step;
  return true;
}

}  // namespace engine
