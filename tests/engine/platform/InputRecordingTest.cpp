/*
 * Checks that recorded input survives both being written as text and being replayed. One path
 * builds a recording by hand, turns it into text and parses it back; the other lets a recorder
 * copy what a scripted source delivers, then replays it into a fresh frame. Both compare floats by
 * bit pattern, so rounding counts as a failure. Malformed texts must be refused with an error that
 * points at the offending line.
 */
#include "engine/platform/InputRecording.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::InputFrame;
using engine::Key;
using engine::Recording;

bool Same(const InputFrame& a, const InputFrame& b) {
  // Comparing bits tells -0.0 from 0.0 and lets a NaN equal itself, neither of which == on floats
  // does.
  auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
  return a.keysHeld == b.keysHeld && a.keysDown == b.keysDown && a.keysUp == b.keysUp &&
         a.pointerHeld == b.pointerHeld && a.pointerDown == b.pointerDown &&
         a.pointerUp == b.pointerUp && bits(a.pointerPosition.x) == bits(b.pointerPosition.x) &&
         bits(a.pointerPosition.y) == bits(b.pointerPosition.y) &&
         bits(a.pointerDownPosition.x) == bits(b.pointerDownPosition.x) &&
         bits(a.screenSize.y) == bits(b.screenSize.y) &&
         a.gamepadConnected == b.gamepadConnected && bits(a.leftStick.x) == bits(b.leftStick.x) &&
         bits(a.leftStick.y) == bits(b.leftStick.y) && a.quitRequested == b.quitRequested;
}

TEST(InputRecording, ATextRecordingReadsBackBitForBit) {
  Recording r;
  r.header["seed"] = "42";
  r.header["save.bin"] = "none";
  Recording::Frame a;
  a.step = 1.0f / 60.0f;
  a.input.SetKey(Key::Escape, true);
  a.input.SetKey(Key::F12, true);  // past the first 64 keys
  a.input.PressPointer({640.25f, 359.75f});
  Recording::Frame b;
  // The float directly above 0.02f, which text with too few digits would round to a neighbour.
  b.step = std::nextafter(0.02f, 1.0f);
  b.input.gamepadConnected = true;
  // The smallest subnormal, negated, shows up any flush to zero or lost sign.
  b.input.leftStick = {0.70710677f, -std::numeric_limits<float>::denorm_min()};
  b.input.ReleasePointer({1, 2});
  b.input.quitRequested = true;
  r.frames = {a, b, Recording::Frame{}};

  Recording back;
  std::string error;
  ASSERT_TRUE(Recording::Parse(r.Text(), back, error)) << error;
  EXPECT_EQ(back.header, r.header);
  ASSERT_EQ(back.frames.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back.frames[i].step),
              std::bit_cast<std::uint32_t>(r.frames[i].step));
    EXPECT_TRUE(Same(back.frames[i].input, r.frames[i].input)) << "frame " << i;
  }
}

TEST(InputRecording, AMalformedRecordingNamesItsLine) {
  const std::string head = "hexcape-recording 1\nseed 1\nframes 1\n";
  const std::string good = "0x1.111112p-6 0.0 0.0 0.0 0 0x0p+0 0x0p+0 0x0p+0 0x0p+0 0x1.4p+10 0x1.68p+9 0x0p+0 0x0p+0\n";
  struct Case {
    std::string text, line;
  };
  for (const Case& c : {Case{"a video\n", "line 1"}, Case{"hexcape-recording 1\nseed\n", "line 2"},
                        Case{"hexcape-recording 1\nseed 1\n", "no \"frames\""},
                        Case{"hexcape-recording 1\nframes many\n", "line 2"},
                        Case{head, "line 4"}, Case{head + good.substr(4), "line 4"},
                        Case{head + "-" + good, "line 4"}}) {
    Recording r;
    std::string error;
    EXPECT_FALSE(Recording::Parse(c.text, r, error)) << c.text;
    EXPECT_NE(error.find(c.line), std::string::npos) << error;
  }
  // The unaltered line parses, so the rejections above come from the alterations.
  Recording r;
  std::string error;
  EXPECT_TRUE(Recording::Parse(head + good, r, error)) << error;
}

// The recorder keeps what its source gave; the replay gives it back in order.
TEST(InputRecording, ARecordedSourceIsGivenBackFrameByFrame) {
  engine::ScriptedInput script;
  // Each Wait ends a poll: the stick moves in frame 0, Escape is tapped in frame 1 and the stick
  // returns in frame 2.
  script.Stick({1, 0}).Wait().Tap(Key::Escape).Wait().Stick({0, 0});
  Recording r;
  engine::RecordingInput recorder(&script, r);
  InputFrame live;
  for (int i = 0; i < 3; ++i) {
    live.BeginFrame();
    recorder.Poll(live);
  }
  ASSERT_EQ(r.frames.size(), 3u);
  engine::ReplayInput replay(r);
  InputFrame played;
  float step = 0;
  for (int i = 0; i < 3; ++i) {
    // Next selects the frame and hands out its step, so it comes before Poll; after the third
    // frame it returns false.
    ASSERT_TRUE(replay.Next(step));
    played.BeginFrame();
    replay.Poll(played);
    EXPECT_TRUE(Same(played, r.frames[i].input)) << i;
  }
  EXPECT_TRUE(r.frames[1].input.keysDown[std::size_t(Key::Escape)]);
  EXPECT_FALSE(replay.Next(step));
}

}  // namespace
