/*
 * Builds the store's tabs, slot buttons and previews from templates. SetUpNewTabsPanel makes the
 * empty tabs and clears the category lists, AddNewTab appends one, and SetStoreSlotsIcons fills
 * them once the lists hold their slots. Children are matched by position alone, so creation order
 * decides which panel, slot and preview belong together.
 */
#include "game/ui/TabSystem.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Image.hpp"
#include "game/ui/StoreSlot.hpp"
#include "game/ui/TabButton.hpp"

namespace game {

namespace {

// Out of the hierarchy now, destroyed at the end of the frame.
void Remove(engine::GameObject& o) {
  o.SetActive(false);
  // Destruction comes later, so detaching here keeps the old child out of the counts and positions
  // used for the new ones.
  o.transform().SetParent(nullptr, false);
  o.scene().Destroy(o);
}

// Removes the children of `parent` (last first) that `which` accepts.
template <class Which>
void RemoveChildren(engine::GameObject& parent, Which which) {
  const engine::Transform& t = parent.transform();
  // Removing a child shifts those after it down by one, so going backwards skips none: of three, 2
  // goes first, then 1, then 0.
  for (int i = t.childCount() - 1; i >= 0; --i) {
    engine::GameObject& child = t.GetChild(i).gameObject();
    if (which(child)) Remove(child);
  }
}

engine::Image* FirstChildImage(engine::GameObject& o) {
  if (o.transform().childCount() == 0) return nullptr;
  return o.transform().GetChild(0).gameObject().GetComponent<engine::Image>();
}

}  // namespace

// The panel is added before the button, because the button's Init looks for the panel at its own
// position.
void TabSystem::AddTab(engine::GameObject& tabs, engine::GameObject& content) {
  if (_categoryPanel) scene().Instantiate(*_categoryPanel, &content.transform()).SetActive(false);
  if (!_tabButton) return;
  engine::GameObject& button = scene().Instantiate(*_tabButton, &tabs.transform());
  if (auto* tab = button.GetComponent<TabButton>()) tab->Init(tabs, content);
}

void TabSystem::SetUpNewTabsPanel() {
  if (_numberOfTabs <= 0) {
    engine::Log::Error("Number of Tabs must be greater than zero");
    return;
  }
  engine::GameObject* tabs = _tabPanel.get();
  engine::GameObject* content = _tabContentPanel.get();
  if (!tabs || !content) return;
  const engine::Scene::Batch batch(scene());  // the copies wake once set up
  // Drops any slots already listed and leaves one empty category per tab.
  _storeSlotsCategories.assign(std::size_t(_numberOfTabs), TabContentDisplay{});
  RemoveChildren(*tabs, [](engine::GameObject&) { return true; });
  RemoveChildren(*content, [](engine::GameObject&) { return true; });
  for (int i = 0; i < _numberOfTabs; ++i) AddTab(*tabs, *content);
}

void TabSystem::AddNewTab() {
  engine::GameObject* tabs = _tabPanel.get();
  engine::GameObject* content = _tabContentPanel.get();
  if (!tabs || !content) return;
  const engine::Scene::Batch batch(scene());
  // Count and list grow together, since SetStoreSlotsIcons refuses to run if they differ.
  ++_numberOfTabs;
  _storeSlotsCategories.emplace_back();
  AddTab(*tabs, *content);
}

void TabSystem::SetStoreSlotsIcons() {
  if (int(_storeSlotsCategories.size()) != _numberOfTabs) {
    engine::Log::Error("Number of cateories must match the number of tabs!!");
    return;
  }
  engine::GameObject* content = _tabContentPanel.get();
  engine::GameObject* displays = _slotDisplayParent.get();
  if (!content || !displays || !_storeSlotPrefab) return;
  // The slots wake (and take their icon's name) once their icons are set.
  const engine::Scene::Batch batch(scene());
  for (engine::Transform* panel : content->transform().children())
    RemoveChildren(panel->gameObject(),
                   [](engine::GameObject& o) { return o.GetComponent<StoreSlot>() != nullptr; });
  RemoveChildren(*displays, [](engine::GameObject&) { return true; });
  for (std::size_t c = 0; c < _storeSlotsCategories.size(); ++c) {
    // Made even when the category has no panel, so container c still belongs to category c.
    engine::GameObject& container = scene().CreateObject("Tab" + std::to_string(c), &displays->transform());
    if (c >= std::size_t(content->transform().childCount())) continue;
    engine::Transform& panel = content->transform().GetChild(int(c));
    for (const StoreSlotDisplay& display : _storeSlotsCategories[c].slots) {
      engine::GameObject& slot = scene().Instantiate(*_storeSlotPrefab, &panel);
      if (engine::Image* icon = FirstChildImage(slot)) {
        ShowPicture(*icon, display.icon);
        if (engine::Image* mark = FirstChildImage(icon->gameObject())) ShowPicture(*mark, display.mark);
      }
      // A slot with no preview template gets an empty object, so later previews keep their slot's
      // number: without it, slot 3's preview would sit at 2.
      engine::GameObject& preview =
          display.prefab ? scene().Instantiate(*display.prefab, &container.transform())
                         : scene().CreateObject("Empty", &container.transform());
      preview.transform().SetLocalPosition(engine::Vec3(0));
      // The store later switches on just the one it shows.
      preview.SetActive(false);
    }
  }
}

}  // namespace game
