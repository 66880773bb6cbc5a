// Slider: a value between minValue and maxValue, set by dragging along the
// widget's rect or, while it has the focus, by the left and right keys (the
// gamepad's d-pad and stick) in steps of `step`. The object also carries a
// Button, which makes it take presses and the focus. It shows itself through
// an optional fill image (filled horizontally) and a handle placed along the
// rect.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace engine {

class Image;
class RectTransform;

class Slider final : public Component {
 public:
  float minValue = 0;
  float maxValue = 100;
  float step = 10;            // a key press's change
  bool wholeNumbers = true;   // the value is rounded to a whole number
  Ref<Image> fill;            // filled to the value's share of the range
  Ref<RectTransform> handle;  // its horizontal anchors follow the value
  Event<float> onValueChanged;

  float value() const { return value_; }
  // The value's share of the range, 0 to 1.
  float normalized() const;
  // Clamps (and rounds) `v`; raises onValueChanged when it changed and
  // `notify` is set.
  void SetValue(float v, bool notify = true);
  // One key step up (direction > 0) or down.
  void Step(int direction);

 protected:
  void Update() override;
  void LateUpdate() override { Show(); }

 private:
  void Show();
  float value_ = 0;
};

// Toggle: an on / off switch on a Button: each press flips it. It shows
// itself by tinting `background` with the on or off colour and sliding
// `knob` to the right (on) or the left (off) end of its parent.
class Toggle final : public Component {
 public:
  Ref<Image> background;
  Ref<RectTransform> knob;
  Vec4 onColor{0.24f, 0.86f, 0.52f, 1};
  Vec4 offColor{0.72f, 0.75f, 0.82f, 1};
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on, bool notify = true);

 protected:
  void Awake() override;
  void LateUpdate() override { Show(); }

 private:
  void Show();
  bool isOn_ = false;
};

}  // namespace engine
