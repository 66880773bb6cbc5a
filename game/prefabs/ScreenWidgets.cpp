/*
 * Supplies the building blocks that the screen builders share. Objects are created and placed
 * first, then given a text or picture, and the buttons, cards, switches and sliders are put
 * together from those steps. Creating an object here also gives it a RectTransform, which the
 * portrait placement and the slider and switch code rely on finding. Results come back by
 * reference, for the caller to adjust further or store in a controller.
 */
#include "game/prefabs/ScreenWidgets.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "game/data/Art.hpp"
#include "game/data/UiData.hpp"
#include "game/prefabs/DesignerAssets.hpp"

namespace game {

using engine::GameObject;
using engine::TextAlignment;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// Scales the colour and sets its alpha to 1, so an outline stays opaque even around a see-through
// face: (0.8, 0.4, 0.2, 0.5) at 0.55 gives (0.44, 0.22, 0.11, 1).
Vec4 Darker(Vec4 c, float k) {
  return Vec4(Vec3(c) * k, 1);
}

}  // namespace

const UiData& Screens() {
  return ReadOnce(UiDataPath(), &LoadUiData);
}

GameObject& Widget(GameObject& parent, const char* name, Vec2 anchor, Vec2 size, Vec2 offset) {
  GameObject& o = parent.scene().CreateObject(name, &parent.transform());
  o.AddComponent<engine::RectTransform>().Place(anchor, size, offset);
  return o;
}

GameObject& Portrait(GameObject& o, Vec2 anchor, Vec2 size, Vec2 offset) {
  o.GetComponent<engine::RectTransform>()->PlacePortrait(anchor, size, offset);
  return o;
}

GameObject& Stretched(GameObject& parent, const char* name, float inset) {
  GameObject& o = parent.scene().CreateObject(name, &parent.transform());
  o.AddComponent<engine::RectTransform>().Stretch(inset);
  return o;
}

engine::Label& Text(GameObject& o, float size, TextAlignment align, std::string text) {
  auto& l = o.AddComponent<engine::Label>();
  l.text = std::move(text);
  l.fontSize = size;
  l.alignment = align;
  return l;
}

engine::Image& Picture(GameObject& o, const char* picture, Vec4 colour) {
  auto& i = o.AddComponent<engine::Image>();
  i.picture = picture;
  i.color = colour;
  return i;
}

namespace {

// The image has to be a raycast target, as it takes the presses for the button on the same object.
engine::Button& Face(GameObject& o, Vec4 colour, const char* picture) {
  auto& face = Picture(o, picture, colour);
  face.raycastTarget = true;
  face.depth = 10;
  face.shadow = 8;
  return o.AddComponent<engine::Button>();
}

void Caption(GameObject& o, const char* caption, float font, Vec4 colour) {
  auto& l = Text(o, font, TextAlignment::Center, caption);
  // The outline grows with the font: a ribbon's title of 66 gets about 4 units.
  l.outline = font * 0.06f;
  l.outlineColor = Darker(colour, 0.55f);
}

}  // namespace

engine::Button& PillButton(GameObject& parent, const char* name, Vec2 anchor, Vec2 size,
                           Vec2 offset, Vec4 colour, const char* caption, float font) {
  GameObject& o = Widget(parent, name, anchor, size, offset);
  engine::Button& b = Face(o, colour, "Pill");
  Caption(Stretched(o, "Caption", 12), caption, font, colour);
  return b;
}

engine::Button& IconButton(GameObject& parent, const char* name, Vec2 anchor, Vec2 size,
                           Vec2 offset, Vec4 colour, const char* icon, const char* caption) {
  GameObject& o = Widget(parent, name, anchor, size, offset);
  engine::Button& b = Face(o, colour, "Pill");
  // A null or empty caption gives a bigger, centred icon. Sizes follow the shorter side: a
  // captioned 210 button has an icon of 105, moved up to 0.4 of the height, and a caption 63 tall
  // in font 42; an uncaptioned 130 button has an icon of 78.
  const bool captioned = caption && *caption;
  const float side = std::min(size.x, size.y);
  auto& shape = Picture(
      Widget(o, "Icon", {0.5f, captioned ? 0.4f : 0.5f}, Vec2(side * (captioned ? 0.5f : 0.6f))),
      icon, Vec4(1, 1, 1, 1));
  shape.outline = 4;
  shape.outlineColor = Darker(colour, 0.55f);
  if (captioned)
    Caption(Widget(o, "Caption", {0.5f, 1}, {size.x - 16, side * 0.3f}, {0, -side * 0.06f}),
            caption, side * 0.2f, colour);
  return b;
}

GameObject& Card(GameObject& parent, const char* name, Vec2 size, const char* title, Vec4 ribbon) {
  const UiData& ui = Screens();
  GameObject& card = Widget(parent, name, {0.5f, 0.5f}, size);
  Picture(card, "Card", ui.Color("Panel")).shadow = 14;
  // Keeps the ribbon narrower than the card: a width of 640 gives 560, while 1560 stops at 760,
  // which also fits the settings card at its portrait width of 960.
  Ribbon(card, title, ribbon, std::min(760.0f, size.x - 80));
  return card;
}

void Ribbon(GameObject& card, const char* title, Vec4 colour, float width) {
  // The band rises 40 above the card and covers its first 90 units, so the card's contents have to
  // start below that.
  GameObject& band = Widget(card, "Ribbon", {0.5f, 0}, {width, 130}, {0, -40});
  Picture(band, "Pill", colour).depth = 10;
  Caption(Stretched(band, "Caption", 16), title, 66, colour);
}

void Backdrop(GameObject& panel, float opacity) {
  const Vec4 shade = Screens().Color("Backdrop");
  Picture(Stretched(panel, "Backdrop"), "", Vec4(Vec3(shade), shade.w * opacity)).raycastTarget =
      true;
}

engine::Toggle& Switch(GameObject& row, const char* name) {
  GameObject& o = Widget(row, name, {1, 0.5f}, {170, 86});
  auto& track = Picture(o, "Capsule", Vec4(1));
  track.raycastTarget = true;
  track.depth = 6;
  o.AddComponent<engine::Button>();
  // The gap of 8 on the left equals the one above and below the knob, (86 - 70) / 2.
  GameObject& knob = Widget(o, "Knob", {0, 0.5f}, {70, 70}, {8, 0});
  Picture(knob, "Circle", Vec4(1)).shadow = 4;
  auto& toggle = o.AddComponent<engine::Toggle>();
  toggle.background = track;
  toggle.knob = *knob.GetComponent<engine::RectTransform>();
  toggle.onColor = Screens().Color("Play");
  toggle.offColor = Screens().Color("Neutral");
  return toggle;
}

// The slider is returned, while value receives the label that shows its number, so value has to
// point to a label pointer.
engine::Slider& PercentSlider(GameObject& row, const char* name, engine::Label** value) {
  const UiData& ui = Screens();
  // Leaves room for the number: in a row 700 wide the slider runs from 310 to 550 and the value
  // from 590 to 700, clear of the caption's 280.
  GameObject& o = Widget(row, name, {1, 0.5f}, {240, 80}, {-150, 0});
  Picture(o, "", Vec4(0)).raycastTarget = true;  // takes the drag over its whole height
  o.AddComponent<engine::Button>();
  GameObject& track = Widget(o, "Track", {0.5f, 0.5f}, {240, 26});
  // Replaces the fixed width with anchors at both sides, so the track follows the width of the
  // slider object.
  track.GetComponent<engine::RectTransform>()->anchorMin.x = 0;
  track.GetComponent<engine::RectTransform>()->anchorMax.x = 1;
  track.GetComponent<engine::RectTransform>()->sizeDelta.x = 0;
  Picture(track, "Capsule", ui.Color("BarBack"));
  auto& fill = Picture(Stretched(track, "Fill"), "Capsule", ui.Color("Bar"));
  fill.filled = true;
  GameObject& handle = Widget(o, "Handle", {0, 0.5f}, {64, 64});
  auto& knob = Picture(handle, "Circle", Vec4(1));
  knob.outline = 5;
  knob.outlineColor = ui.Color("Bar");
  auto& slider = o.AddComponent<engine::Slider>();
  slider.fill = fill;
  slider.handle = *handle.GetComponent<engine::RectTransform>();
  engine::Label& shown =
      Text(Widget(row, "Value", {1, 0.5f}, {110, 80}), 44, TextAlignment::Right, "100%");
  shown.color = ui.Color("TextDark");
  *value = &shown;
  return slider;
}

}  // namespace game
