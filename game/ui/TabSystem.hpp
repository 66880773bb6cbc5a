// TabSystem: the store's authoring tool. From a list of categories (one per
// tab, each a list of slots with an icon and a preview template) it builds
// the store's scene content: a category panel per tab under
// _tabContentPanel, a tab button per tab under _tabPanel, the slot buttons
// in the category panels and the previews (one container per tab under
// _slotDisplayParent, one preview per slot, all off). The store's template
// runs it while it is built; nothing in the running game calls it. Removed
// content leaves the hierarchy at once (and is destroyed at the frame's end).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "game/data/UiData.hpp"  // UiPicture

namespace engine {
class GameObject;
struct Prefab;
}  // namespace engine

namespace game {

struct StoreSlotDisplay {
  UiPicture icon;  // on the slot button's first child; its name names the slot
  const engine::Prefab* prefab = nullptr;  // the preview model
  UiPicture mark;  // a figure over the icon (the icon child's first child), if it has one
};

struct TabContentDisplay {
  std::vector<StoreSlotDisplay> slots;
};

class TabSystem : public engine::Component {
 public:
  // Designer.
  std::int32_t _numberOfTabs = 0;
  std::vector<TabContentDisplay> _storeSlotsCategories;
  engine::Ref<engine::GameObject> _slotDisplayParent;
  engine::Ref<engine::GameObject> _tabPanel;
  const engine::Prefab* _tabButton = nullptr;
  engine::Ref<engine::GameObject> _tabContentPanel;
  const engine::Prefab* _categoryPanel = nullptr;
  const engine::Prefab* _storeSlotPrefab = nullptr;

  // Replaces the tabs with _numberOfTabs empty ones.
  void SetUpNewTabsPanel();
  // One more empty tab.
  void AddNewTab();
  // Rebuilds every tab's slots and previews from _storeSlotsCategories.
  void SetStoreSlotsIcons();

 private:
  void AddTab(engine::GameObject& tabs, engine::GameObject& content);
};

}  // namespace game
