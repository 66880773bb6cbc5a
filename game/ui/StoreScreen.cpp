/*
 * Opens the store on an event and, while it is open, redraws money, caption, tab colours and worn
 * badges from live state each frame. Awake subscribes, Start hides the screen, and Close also
 * disables the component, so Update rests until Open enables it again. The store pushes nothing
 * here: a purchase or a tab change shows up at the next refresh.
 */
#include "game/ui/StoreScreen.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/WornItems.hpp"
#include "game/ui/Store.hpp"
#include "game/ui/StoreSlot.hpp"
#include "game/ui/TabButton.hpp"
#include "game/ui/UiEvents.hpp"

namespace game {

namespace {

constexpr int kWornBadge = 2;  // the slot button's child that marks the slot worn

}  // namespace

void StoreScreen::Awake() {
  _opening = UiEvents::OpenStore.Subscribe([this] { Open(); });
}

// The slots woke with the screen shown; the store's Init has read them.
void StoreScreen::Start() {
  Close();
}

bool StoreScreen::isOpen() const {
  const engine::GameObject* screen = _screen.get();
  return screen && screen->activeSelf();
}

void StoreScreen::Open() {
  if (engine::GameObject* screen = _screen.get()) screen->SetActive(true);
  SetEnabled(true);
  // Refreshed at once, so the screen doesn't show old values until the next Update.
  Refresh();
}

void StoreScreen::Close() {
  if (engine::GameObject* screen = _screen.get()) screen->SetActive(false);
  SetEnabled(false);  // nothing to refresh until it opens again
}

// The back key closes the screen inside Update, so isOpen is already false for code asking later
// that frame; the stored frame number keeps the answer true until the next frame.
bool StoreScreen::TookBackKey() const {
  return isOpen() || _backKeyFrame == engine::Time::frameCount();
}

void StoreScreen::Update() {
  if (!isOpen()) return;
  if (engine::Input::GetKeyDown(engine::Key::Escape)) {
    _backKeyFrame = engine::Time::frameCount();
    Close();
    return;
  }
  Refresh();
}

// An owned slot reads EQUIPPED only if it is the one worn in the current category; without a
// session it reads EQUIP.
std::string StoreScreen::BuyCaption() const {
  const Store* store = _store.get();
  const StoreSlot* slot =
      store ? store->Slot(store->currentCategory(), store->currentStoreSlotIndex()) : nullptr;
  if (!slot || !slot->owned()) return "BUY";
  const GameManager* session = GameManager::Singleton.get();
  const bool worn = session && WornItems::Slot(session->data, store->currentCategory()) ==
                                   store->currentStoreSlotIndex();
  return worn ? "EQUIPPED" : "EQUIP";
}

void StoreScreen::Refresh() {
  const GameManager* session = GameManager::Singleton.get();
  if (engine::Label* money = _money.get(); money && session)
    money->text = std::to_string(session->data.money);
  if (engine::Label* caption = _buyCaption.get()) caption->text = BuyCaption();
  if (const engine::GameObject* tabs = _tabs.get()) {
    for (const engine::Transform* child : tabs->transform().children()) {
      const engine::GameObject& o = child->gameObject();
      const auto* tab = o.GetComponent<TabButton>();
      if (!tab) continue;
      if (auto* image = o.GetComponent<engine::Image>())
        image->color = tab->selected() ? _shownTabColor : _tabColor;
      if (auto* label = o.GetComponentInChildren<engine::Label>(true))
        label->color = tab->selected() ? _shownTabTextColor : _tabTextColor;
    }
  }
  const Store* store = _store.get();
  if (!store || !session) return;
  for (int t = 0; t < store->NumberOfTabs(); ++t) {
    const int worn = WornItems::Slot(session->data, t);
    // The walk stops at the first child without a StoreSlot, so slots must come first in their
    // panel with no gaps.
    for (int s = 0; const StoreSlot* slot = store->Slot(t, s); ++s) {
      const engine::Transform& button = slot->transform();
      // Slots with fewer than three children have no badge and are passed over.
      if (button.childCount() > kWornBadge)
        button.GetChild(kWornBadge).gameObject().SetActive(slot->owned() && s == worn);
    }
  }
}

}  // namespace game
