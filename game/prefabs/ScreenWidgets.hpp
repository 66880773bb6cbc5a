// Building blocks of the screens' templates: placed widgets (with an
// optional portrait placement), labels, pictures, buttons in the game's
// look (a lip under the face, a drop shadow, an outlined caption), icon
// buttons, cards with a ribbon, toggles and sliders. Colours come from
// data/ui/ui.json.
#pragma once

#include <string>

#include "engine/core/Math.hpp"
#include "engine/ui/Label.hpp"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Toggle;
}  // namespace engine

namespace game {

struct UiData;

// ui.json, read once.
const UiData& Screens();

// A fixed-size widget anchored at `anchor` of the parent (see
// RectTransform::Place).
engine::GameObject& Widget(engine::GameObject& parent, const char* name, engine::Vec2 anchor,
                           engine::Vec2 size, engine::Vec2 offset = {0, 0});
// The widget's placement on portrait screens.
engine::GameObject& Portrait(engine::GameObject& o, engine::Vec2 anchor, engine::Vec2 size,
                             engine::Vec2 offset = {0, 0});
engine::GameObject& Stretched(engine::GameObject& parent, const char* name, float inset = 0);

engine::Label& Text(engine::GameObject& o, float size, engine::TextAlignment align,
                    std::string text = {});
engine::Image& Picture(engine::GameObject& o, const char* picture, engine::Vec4 colour);

// A button with a coloured face and a caption; `name` is the object the
// scene connects.
engine::Button& PillButton(engine::GameObject& parent, const char* name, engine::Vec2 anchor,
                           engine::Vec2 size, engine::Vec2 offset, engine::Vec4 colour,
                           const char* caption, float font);
// A square button with an icon (a named shape) over a short caption ("" for
// none).
engine::Button& IconButton(engine::GameObject& parent, const char* name, engine::Vec2 anchor,
                           engine::Vec2 size, engine::Vec2 offset, engine::Vec4 colour,
                           const char* icon, const char* caption);
// A white card with a shadow and a coloured ribbon holding its title.
engine::GameObject& Card(engine::GameObject& parent, const char* name, engine::Vec2 size,
                         const char* title, engine::Vec4 ribbon);
// A coloured ribbon with a caption across the top of a card.
void Ribbon(engine::GameObject& card, const char* title, engine::Vec4 colour, float width = 760);
// A full-screen shade that takes the presses missing the widgets above it.
void Backdrop(engine::GameObject& panel, float opacity);

// An on / off switch (a capsule with a sliding knob) at the right of `row`.
engine::Toggle& Switch(engine::GameObject& row, const char* name);
// A 0 to 100 slider stepping by 10, and the label showing its value, at the
// right of `row`.
engine::Slider& PercentSlider(engine::GameObject& row, const char* name, engine::Label** value);

}  // namespace game
