// Hud: the level's heads-up display: the level number, the rescued
// hostages (a count and a bar) and the money. It shows what it is told; the
// widgets are handed in by its template ("HUD").
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace game {

class Hud : public engine::Component {
 public:
  engine::Ref<engine::Label> levelLabel;
  engine::Ref<engine::Label> rescuedLabel;
  engine::Ref<engine::Image> rescuedBar;  // filled by the share rescued
  engine::Ref<engine::Label> moneyLabel;

  // "LEVEL n".
  void ShowLevel(int level);
  // "rescued / total", the bar filled rescued / total (empty for no hostages).
  void ShowRescued(int rescued, int total);
  void ShowMoney(int money);
};

}  // namespace game
