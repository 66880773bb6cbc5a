#include "game/prefabs/ScreenPrefabs.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OnScreenJoystick.hpp"
#include "engine/ui/PanelGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/data/Art.hpp"
#include "game/ui/Hud.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::TextAlignment;
using engine::Vec2;

GameObject& Widget(GameObject& parent, const char* name, Vec2 anchor, Vec2 size, Vec2 offset) {
  GameObject& o = parent.scene().CreateObject(name, &parent.transform());
  o.AddComponent<engine::RectTransform>().Place(anchor, size, offset);
  return o;
}

engine::Label& Text(GameObject& o, float size, TextAlignment align, std::string text = {}) {
  auto& l = o.AddComponent<engine::Label>();
  l.text = std::move(text);
  l.fontSize = size;
  l.alignment = align;
  return l;
}

void Pill(GameObject& o, engine::Vec4 colour) {
  auto& i = o.AddComponent<engine::Image>();
  i.picture = "Pill";
  i.color = colour;
}

void BuildHud(GameObject& canvas) {
  const Art& art = Art::Get();
  canvas.AddComponent<engine::Canvas>().referenceResolution = Vec2(1920, 1080);
  Hud& hud = canvas.AddComponent<Hud>();
  const engine::Vec4 dark(0.1f, 0.1f, 0.18f, 0.55f);
  GameObject& level = Widget(canvas, "Level", {0, 0}, {300, 84}, {36, 32});
  Pill(level, dark);
  hud.levelLabel = Text(level, 44, TextAlignment::Center);

  GameObject& rescued = Widget(canvas, "Rescued", {0.5f, 0}, {260, 84}, {0, 32});
  Pill(rescued, dark);
  GameObject& bar = Widget(rescued, "Bar", {0.5f, 1}, {200, 12}, {0, -12});
  auto& fill = bar.AddComponent<engine::Image>();
  fill.color = art.Color("Hostage");
  fill.filled = true;
  fill.SetFillAmount(0.0f);
  hud.rescuedBar = fill;
  hud.rescuedLabel = Text(rescued, 42, TextAlignment::Center);

  GameObject& money = Widget(canvas, "Money", {1, 0}, {250, 84}, {-36, 32});
  Pill(money, dark);
  GameObject& coin = Widget(money, "Coin", {0, 0.5f}, {56, 56}, {16, 0});
  auto& coinImage = coin.AddComponent<engine::Image>();
  coinImage.picture = "Coin";
  coinImage.color = art.Color("Coin");
  coinImage.filled = true;
  coinImage.fillMethod = engine::FillMethod::Radial;
  hud.moneyLabel =
      Text(Widget(money, "Amount", {1, 0.5f}, {160, 84}, {-20, 0}), 42, TextAlignment::Right);

  GameObject& hint = Widget(canvas, "Hint", {0.5f, 1}, {1500, 90}, {0, -60});
  Text(hint, 40, TextAlignment::Center, "Drag to move: free the hostages and reach the boat!");
  hint.AddComponent<engine::PanelGroup>().alpha = 0.9f;
  auto& stick = Widget(canvas, "Joystick", {0.5f, 0.5f}, {1920, 1080}, {0, 0})
                    .AddComponent<engine::OnScreenJoystick>();
  stick.radius = 110;
}

}  // namespace

void RegisterScreenPrefabs() {
  engine::PrefabCatalogue::Register("HUD", BuildHud);
}

}  // namespace game
