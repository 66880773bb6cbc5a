// UiRenderer: draws a scene's widgets (UiSystem's draw list) with Dear
// ImGui's draw lists over the 3-D picture: panels with their groups'
// opacity, images (plain; rounded when named, a "Card" less so, a
// "Capsule" fully; the shapes "Circle", "Star", "Person", "Hand", "Gear",
// "Pause", "Play", "Home", "Shirt" and "Gift"; filled in part for bars and
// timers) with drop shadows, lips and outlines, buttons with pressed and
// disabled looks, the keyboard focus ring (yellow), labels in League
// Spartan Bold (DejaVu Sans, then ImGui's own font, when that file is
// missing) outlined and shrunk to fit, and the floating joystick. Game code
// never sees ImGui.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.hpp"

namespace engine {

class Scene;
class Window;

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Needs the window's GL context current. False (with `error`) on failure.
  bool Init(Window& window, std::string* error);

  // Draws `scene`'s widgets for a screen of `screenSize` units (the window
  // size, the pointer's units) into the bound framebuffer, which holds
  // `pixelScale` pixels per unit.
  void Draw(Scene& scene, Vec2 screenSize, Vec2 pixelScale = Vec2(1));

  // The font file in use, or "" for ImGui's default font.
  const std::string& fontFile() const;
  // Number of widgets drawn by the last Draw.
  int widgetsDrawn() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
