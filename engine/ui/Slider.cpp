/*
 * Keeps a slider's number and a toggle's on/off state in step with their visuals. Both setters
 * ignore an unchanged value; otherwise they store it, call Show and notify last, so listeners find
 * the visuals already updated. Slider input comes from a held Button on the same object or from
 * Step, while a toggle flips on its Button's press.
 */
#include "engine/ui/Slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

float Slider::normalized() const {
  const float range = maxValue - minValue;
  return range > 0 ? std::clamp((value_ - minValue) / range, 0.0f, 1.0f) : 0.0f;
}

void Slider::SetValue(float v, bool notify) {
  // The bounds are sorted because std::clamp needs low <= high and minValue may be the larger.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  if (v == value_) return;
  value_ = v;
  Show();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::Step(int direction) {
  SetValue(value_ + (direction > 0 ? step : -step));
}

void Slider::Update() {
  // A drag that started on the slider sets it from the pointer's position.
  scene().GetSystem<UiSystem>().Route();
  const Button* button = GetComponent<Button>();
  if (!button || !button->pressed()) return;
  const auto placement = UiSystem::Place(gameObject(), Input::screenSize());
  if (!placement || placement->rect.size.x <= 0) return;
  // A pointer at x 150 over a rect from 100 to 300 gives t = 0.25, so a range of 0 to 10 yields
  // 2.5.
  const float t = (Input::pointerPosition().x - placement->rect.min.x) / placement->rect.size.x;
  SetValue(minValue + std::clamp(t, 0.0f, 1.0f) * (maxValue - minValue));
}

void Slider::Show() {
  const float t = normalized();
  if (fill) fill->SetFillAmount(t);
  if (RectTransform* h = handle.get()) {
    h->anchorMin.x = h->anchorMax.x = t;
    h->pivot.x = 0.5f;
    h->anchoredPosition.x = 0;
  }
}

void Toggle::Awake() {
  if (Button* button = GetComponent<Button>())
    button->AddListener(gameObject(), [this] { SetIsOn(!isOn_); });
}

void Toggle::SetIsOn(bool on, bool notify) {
  if (on == isOn_) return;
  isOn_ = on;
  Show();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::Show() {
  if (background) background->color = isOn_ ? onColor : offColor;
  if (RectTransform* k = knob.get()) {
    // The knob keeps its inset from whichever end it sits at.
    const float x = isOn_ ? 1.0f : 0.0f;
    // An inset of 4 becomes offset -4 at the right end and 4 at the left; abs recovers 4 from
    // either.
    const float inset = std::abs(k->anchoredPosition.x);
    k->anchorMin.x = k->anchorMax.x = k->pivot.x = x;
    k->anchoredPosition.x = isOn_ ? -inset : inset;
  }
}

}  // namespace engine
