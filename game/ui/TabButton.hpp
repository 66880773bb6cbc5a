// TabButton: one tab button of the store. It shows the category panel at
// its own position among the tab buttons; selecting it hides the other tabs'
// panels and leaves only its own button waiting (not pressable). Its own
// button selects it.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class TabButton : public engine::Component {
 public:
  void Init(engine::GameObject& p_tabsPanel, engine::GameObject& p_tabsContentPanel);
  void SelectTab();
  void DiselectTab();

  // The tab is the one shown (its button waits).
  bool selected() const;
  engine::GameObject* content() const { return _myContent.get(); }

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::GameObject> _tabsPanel;
  engine::Ref<engine::Button> _button;
  engine::Ref<engine::GameObject> _myContent;
};

}  // namespace game
