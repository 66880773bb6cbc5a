/*
 * Starts tweens on UI widgets, steps the fixture's clock and reads the widgets back. Each test
 * lets time run past the tween's end to check the final value, and the fade tests also look at
 * completion callbacks and at two early ends: a kill through the game object, and destruction of
 * the component being faded.
 */
#include "engine/ui/UiTweens.hpp"

#include <gtest/gtest.h>

#include "engine/tween/Tweens.hpp"
#include "engine/ui/Image.hpp"
#include "tests/engine/ui/UiFixture.hpp"

namespace {

using engine::PanelGroup;
using hexcape::testing::UiTest;

TEST_F(UiTest, AFadeTakesTheGroupsOpacityToTheEndAndThenCompletes) {
  engine::GameObject& hint = Group("tutorial");
  auto* group = hint.GetComponent<PanelGroup>();
  bool completed = false;
  engine::DoFade(*group, 0, 1.5f).SetEase(engine::Ease::Linear).OnComplete([&] {
    completed = true;
    hint.SetActive(false);
  });
  // Half of the 1.5 s fade, so a linear run from 1 to 0 stands at 0.5. The tolerance of 0.02
  // equals 0.03 s of this fade.
  fx.Seconds(0.75f);
  EXPECT_NEAR(group->alpha, 0.5f, 0.02f);
  EXPECT_FALSE(completed);
  fx.Seconds(0.8f);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(hint.activeSelf());
}

TEST_F(UiTest, AFadeStopsWithItsGroupAndIsKilledThroughItsObject) {
  engine::GameObject& a = Group("a");
  engine::GameObject& b = Group("b");
  engine::DoFade(*b.GetComponent<PanelGroup>(), 2.0f, 1)
      .SetEase(engine::Ease::Linear);  // end clamped to 1
  b.GetComponent<PanelGroup>()->alpha = 0;
  engine::Tween& fadeA = engine::DoFade(*a.GetComponent<PanelGroup>(), 0, 1);
  bool completed = false;
  fadeA.OnComplete([&] { completed = true; });
  fx.Frames(6);
  // The kill names the game object although the fade was started on its component. The count is 1
  // because the fade on b is not included.
  EXPECT_EQ(engine::Tweens::Kill(a), 1);
  const float left = a.GetComponent<PanelGroup>()->alpha;
  fx.Frames(6);
  EXPECT_FLOAT_EQ(a.GetComponent<PanelGroup>()->alpha, left);
  EXPECT_FALSE(completed);

  fx.scene().Destroy(*b.GetComponent<PanelGroup>());  // the widget alone goes: no write into it
  // Together with the frames above this outlasts the one-second fade, so the tween passes its
  // planned end with its target gone.
  fx.Seconds(1.2f);
  EXPECT_EQ(b.GetComponent<PanelGroup>(), nullptr);
  EXPECT_FALSE(engine::Tweens::IsTweening(fx.scene(), &b));
}

TEST_F(UiTest, AFillTweenDrivesAProgressBar) {
  auto& bar = Widget("bar", {.5f, .5f}, {400, 40}).AddComponent<engine::Image>();
  bar.filled = true;
  bar.SetFillAmount(0);
  engine::DoFillAmount(bar, 0.375f, 1.5f);
  fx.Seconds(1.6f);
  EXPECT_FLOAT_EQ(bar.fillAmount(), 0.375f);
}

}  // namespace
