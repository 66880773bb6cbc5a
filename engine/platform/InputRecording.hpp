// InputRecording: every input frame of a session with its time step, to
// play the session back exactly. RecordingInput sits between the frame loop
// and the real source and keeps what each poll gave; ReplayInput gives it
// back frame by frame. A Recording is written as text: a header of named
// values (the build, the seed, the files the session started from, ...)
// and one line a frame, floats in hexadecimal so that they read back bit
// for bit.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/Input.hpp"

namespace engine {

struct Recording {
  std::map<std::string, std::string> header;  // names without spaces; values one line
  struct Frame {
    float step = 0;  // unscaled seconds of the frame
    InputFrame input;
  };
  std::vector<Frame> frames;

  std::string Text() const;
  // The recording written by Text; false with `error` naming the line.
  static bool Parse(const std::string& text, Recording& out, std::string& error);
};

class RecordingInput final : public InputSource {
 public:
  // Polls `inner` (none: no input) and keeps each frame in `recording`.
  RecordingInput(InputSource* inner, Recording& recording) : inner_(inner), recording_(recording) {}
  void Poll(InputFrame& frame) override;

 private:
  InputSource* inner_;
  Recording& recording_;
};

class ReplayInput final : public InputSource {
 public:
  explicit ReplayInput(const Recording& recording) : recording_(recording) {}
  void Poll(InputFrame& frame) override;
  // The step of the frame the next poll gives; false once every frame was given.
  bool Next(float& step) const;
  std::size_t position() const { return next_; }

 private:
  const Recording& recording_;
  std::size_t next_ = 0;
};

}  // namespace engine
