// Canvas: the root of a tree of widgets. Its layout is made for a reference
// resolution and scaled to fit the screen: the scale is the smaller of the
// width and height ratios (it matches the width on screens narrower than the
// reference's aspect, the height on wider ones), so the whole reference area
// stays visible, and the canvas rect spans the whole screen in canvas units.
// With `followOrientation`, a portrait screen uses the reference turned on
// its side (1920 x 1080 becomes 1080 x 1920), so text keeps its size on a
// phone held upright.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

class Canvas final : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};  // canvas units
  int sortOrder = 0;                     // higher canvases draw on top
  bool followOrientation = false;

  // The reference resolution in use on a screen of `screenSize`.
  Vec2 Reference(Vec2 screenSize) const;
  // The screen is taller than wide.
  static bool Portrait(Vec2 screenSize) { return screenSize.y > screenSize.x; }
  // Its widgets take their portrait layouts on a screen of `screenSize`.
  bool UsesPortrait(Vec2 screenSize) const { return followOrientation && Portrait(screenSize); }

  // Screen pixels per canvas unit.
  float ScaleFactor(Vec2 screenSize) const;
  // The canvas rect in canvas units: (0,0) to the screen size / scale.
  UiRect RootRect(Vec2 screenSize) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Routes the frame's press to the widgets, even when no one else asks.
  void Update() override;
};

}  // namespace engine
