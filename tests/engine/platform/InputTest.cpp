/*
 * Drives the static Input state from a scripted source, one BeginFrame at a time. A script queues
 * events, and a Wait in it pushes what follows to a later frame. The checks separate edges, which
 * last one frame, from held state, which carries over.
 */
#include "engine/platform/Input.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Input;
using engine::Key;
using engine::ScriptedInput;
using engine::Vec2;

// Input keeps a pointer to the script, so TearDown resets it before the fixture's member is
// destroyed.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::SetSource(&script); }
  void TearDown() override { Input::Reset(); }
  ScriptedInput script;
};

TEST_F(InputTest, KeyEdgesLastOneFrameAndHeldKeysCarryOver) {
  // Down lands in frame 1, nothing in frame 2 and up in frame 3.
  script.KeyDown(Key::W).Wait().Wait().KeyUp(Key::W);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(Key::W));
  EXPECT_TRUE(Input::GetKey(Key::W));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyDown(Key::W));
  EXPECT_TRUE(Input::GetKey(Key::W));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKey(Key::W));
  EXPECT_TRUE(Input::GetKeyUp(Key::W));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyUp(Key::W));
  EXPECT_TRUE(script.finished());
}

TEST_F(InputTest, ATapWithinOneFrameStillCountsAsWentDown) {
  // With no Wait between them, all presses and releases arrive in the same poll.
  script.Tap(Key::Tab).Tap(Key::Back).Click(Vec2(10, 20));
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Tab));
  EXPECT_FALSE(Input::GetKey(Key::Tab));
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));  // the back key answers for Escape
  EXPECT_TRUE(Input::GetKeyDown(Key::Back));
  EXPECT_FALSE(Input::GetKeyDown(Key::F11));
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_FALSE(Input::GetPointer());
  EXPECT_EQ(Input::pointerPosition(), Vec2(10, 20));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyDown(Key::Tab));
  EXPECT_FALSE(Input::GetPointerDown());
}

TEST_F(InputTest, AWaitCountsFramesEvenBeforeAnythingIsQueuedAfterIt) {
  // The first two polls use up the wait, so the tap queued between them arrives in the third.
  script.Wait(2);
  Input::BeginFrame();
  script.Tap(Key::Space);  // lands two polls after the wait began
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyDown(Key::Space));
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
}

TEST_F(InputTest, PointerScreenAndStickComeFromTheSource) {
  script.Screen(Vec2(800, 600))
      .PointerDown(Vec2(5, 6))
      .Stick(Vec2(0.5f, -1))
      .Wait()
      .PointerMove(Vec2(50, 60));
  Input::BeginFrame();
  EXPECT_EQ(Input::screenSize(), Vec2(800, 600));
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_TRUE(Input::gamepadConnected());
  EXPECT_EQ(Input::gamepadLeftStick(), Vec2(0.5f, -1));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetPointerDown());
  EXPECT_TRUE(Input::GetPointer());
  EXPECT_EQ(Input::pointerPosition(), Vec2(50, 60));
  // The press position stays at (5, 6) while the pointer has moved on to (50, 60).
  EXPECT_EQ(Input::frame().pointerDownPosition, Vec2(5, 6));
}

}  // namespace
