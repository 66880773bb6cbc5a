// OnScreenJoystick: the player's steering, with horizontal and vertical
// outputs in [-1, 1] (+1 is right and up/forward). Three inputs drive the
// same outputs, whichever was used last:
//   - a floating stick: a press that no widget takes (inside the joystick's
//     own rect when the object has a RectTransform, else anywhere) places the
//     stick's base where it starts; dragging moves the handle, and past the
//     rim the base follows the drag;
//   - the keyboard: WASD and the arrow keys, diagonals normalised as a stick
//     held at 45 degrees would give;
//   - a gamepad's left stick.
// A deflection within the dead zone reads as 0; beyond the rim it reads as
// length 1. With snapping on, an axis reads -1, 0 or 1: an eight-way stick
// where each axis is non-zero within 67.5 degrees of its direction.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {

class OnScreenJoystick final : public Component {
 public:
  enum class Source { None, Pointer, Keyboard, Gamepad };

  float radius = 120;     // base radius in canvas units
  float deadZone = 0.1f;  // fraction of the radius, 0 to 1
  float handleRange = 1;  // how far the handle travels, in radii
  bool snapX = false;     // horizontal output snaps to -1, 0, 1
  bool snapY = false;     // vertical output snaps to -1, 0, 1
  bool baseFollowsDrag = true;
  std::string basePicture;  // pictures the renderer draws; empty: plain circles
  std::string handlePicture;

  float Horizontal();
  float Vertical();
  Vec2 Direction() { return {Horizontal(), Vertical()}; }
  Source activeSource();

  // For drawing: the floating stick is shown while a drag lasts.
  bool stickVisible() const { return dragging_; }
  Vec2 baseCenter() const { return center_; }  // screen pixels
  Vec2 handleCenter() const;                   // screen pixels
  float radiusPixels() const { return radius * scale_; }

  // Outputs of a raw deflection (length 1 at the rim) after the dead zone
  // and the snapping options.
  Vec2 Shape(Vec2 deflection) const;

 protected:
  void Update() override { Refresh(); }
  void OnDisable() override;

 private:
  void Refresh();

  std::int64_t frame_ = -1;
  bool dragging_ = false;
  Vec2 center_{0, 0};
  Vec2 pointerDeflection_{0, 0};  // y up
  float scale_ = 1;
  Vec2 output_{0, 0};
  Source source_ = Source::None;
  // When each input last became active, to tell which was used last.
  std::uint64_t since_[4] = {0, 0, 0, 0};
  bool wasActive_[4] = {false, false, false, false};
  std::uint64_t clock_ = 0;
};

}  // namespace engine
