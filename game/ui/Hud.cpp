/*
 * Writes each value it is given straight to its widgets, skipping those not set.
 */
#include "game/ui/Hud.hpp"

#include <string>

#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"

namespace game {

void Hud::ShowLevel(int level) {
  if (levelLabel) levelLabel->text = "LEVEL " + std::to_string(level);
}

void Hud::ShowRescued(int rescued, int total) {
  if (rescuedLabel) rescuedLabel->text = std::to_string(rescued) + " / " + std::to_string(total);
  // 3 of 4 fills the bar to 0.75; the test keeps a total of 0 from being divided by.
  if (rescuedBar) rescuedBar->SetFillAmount(total > 0 ? float(rescued) / float(total) : 0.0f);
}

void Hud::ShowMoney(int money) {
  if (moneyLabel) moneyLabel->text = std::to_string(money);
}

}  // namespace game
