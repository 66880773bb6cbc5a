/*
 * Makes a row of buttons act as one switch: selecting a tab resets the tabs in the row, then turns
 * its own panel on. Init pairs button and panel by position, so the panel must be in place before
 * it runs.
 */
#include "game/ui/TabButton.hpp"

#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Button.hpp"

namespace game {

void TabButton::Awake() {
  if (auto* button = GetComponent<engine::Button>())
    button->AddListener(*this, [this] { SelectTab(); });
}

void TabButton::Init(engine::GameObject& p_tabsPanel, engine::GameObject& p_tabsContentPanel) {
  _button = GetComponent<engine::Button>();
  _tabsPanel = p_tabsPanel;
  const int position = transform().GetSiblingIndex();
  const engine::Transform& content = p_tabsContentPanel.transform();
  // A button with no panel at its position can still be selected, but shows nothing.
  _myContent = position < content.childCount() ? &content.GetChild(position).gameObject() : nullptr;
  // The first tab opens by default.
  if (position == 0) SelectTab();
}

void TabButton::SelectTab() {
  if (engine::GameObject* panel = _tabsPanel.get()) {
    std::vector<TabButton*> tabs;
    for (engine::Transform* child : panel->transform().children())
      if (auto* tab = child->gameObject().GetComponent<TabButton>()) tabs.push_back(tab);
    // This tab is reset as well, so its own button and panel have to be set after the loop.
    for (TabButton* tab : tabs) tab->DiselectTab();
  }
  if (engine::Button* button = _button.get()) button->interactable = false;
  if (engine::GameObject* content = _myContent.get()) content->SetActive(true);
}

void TabButton::DiselectTab() {
  if (engine::Button* button = _button.get()) button->interactable = true;
  if (engine::GameObject* content = _myContent.get()) content->SetActive(false);
}

bool TabButton::selected() const {
  const engine::Button* button = _button.get();
  return button && !button->interactable;
}

}  // namespace game
