// A scene with one canvas whose reference resolution equals the screen
// (1000 x 1000, so canvas units are pixels), scripted input, and helpers to
// add widgets.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/PanelGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"
#include "tests/support/SceneFixture.hpp"

namespace hexcape::testing {

// Base for the UI tests. It connects the scripted input to the engine for the life of one test,
// and each test starts with an empty canvas.
class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    engine::Input::SetSource(&input);
    // The loop calls this in every frame, which is how scripted steps reach the engine. Without it
    // input would never advance, however many frames run.
    fx.loop.onInput = [] { engine::Input::BeginFrame(); };
    input.Screen({1000, 1000});
    canvasObject = &fx.scene().CreateObject("Canvas");
    canvas = &canvasObject->AddComponent<engine::Canvas>();
    canvas->referenceResolution = {1000, 1000};
    // Runs one frame so that tests start from a canvas that has already been through the loop.
    fx.Frames(1);
  }
  // The engine was given a pointer to the input member. This body runs before members are
  // destroyed, so the engine lets go of it in time.
  ~UiTest() override { engine::Input::Reset(); }

  // Without a parent the widget goes on the canvas. The anchor is a fraction of the parent's rect,
  // while size and offset are in canvas units.
  engine::GameObject& Widget(const std::string& name, engine::Vec2 anchor, engine::Vec2 size,
                             engine::GameObject* parent = nullptr, engine::Vec2 offset = {0, 0}) {
    engine::GameObject& o =
        fx.scene().CreateObject(name, &(parent ? *parent : *canvasObject).transform());
    o.AddComponent<engine::RectTransform>().Place(anchor, size, offset);
    return o;
  }
  engine::GameObject& Group(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject& o =
        fx.scene().CreateObject(name, &(parent ? *parent : *canvasObject).transform());
    // Filling the parent lets anchors inside the group mean the same as they would outside it.
    o.AddComponent<engine::RectTransform>().Stretch();
    o.AddComponent<engine::PanelGroup>();
    return o;
  }
  engine::Button& CountingButton(const std::string& name, engine::Vec2 anchor, engine::Vec2 size,
                                 int& presses, engine::GameObject* parent = nullptr) {
    engine::GameObject& o = Widget(name, anchor, size, parent);
    auto& b = o.AddComponent<engine::Button>();
    // The counter is captured by reference and has to outlive any press of the button. The
    // button's own object owns the listener, so the two go together.
    b.AddListener(o, [&presses] { ++presses; });
    return b;
  }
  engine::UiSystem& ui() { return fx.scene().GetSystem<engine::UiSystem>(); }

  SceneFixture fx;
  engine::ScriptedInput input;
  // Not owned: the scene holds both the object and its component.
  engine::GameObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
};

}  // namespace hexcape::testing
