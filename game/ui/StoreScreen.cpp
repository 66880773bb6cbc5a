#include "game/ui/StoreScreen.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/WornItems.hpp"
#include "game/ui/Store.hpp"
#include "game/ui/StoreSlot.hpp"
#include "game/ui/TabButton.hpp"
#include "game/ui/UiEvents.hpp"
#include "game/ui/UiGrid.hpp"

namespace game {

namespace {

constexpr int kWornBadge = 2;  // the slot button's child that marks the slot worn
constexpr float kGap = 30;     // canvas units between stacked cards
constexpr float kMaxZoom = 1.7f;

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
  Refresh();
}

void StoreScreen::Close() {
  if (engine::GameObject* screen = _screen.get()) screen->SetActive(false);
  SetEnabled(false);  // nothing to refresh until it opens again
}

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
  if (const auto* canvas = GetComponentInParent<engine::Canvas>()) {
    engine::Vec2 screen = engine::Input::screenSize();
    if (screen.x <= 0 || screen.y <= 0) screen = canvas->referenceResolution;
    Layout(canvas->RootRect(screen).size);
  }
  Refresh();
}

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
    for (int s = 0; const StoreSlot* slot = store->Slot(t, s); ++s) {
      const engine::Transform& button = slot->transform();
      if (button.childCount() > kWornBadge)
        button.GetChild(kWornBadge).gameObject().SetActive(slot->owned() && s == worn);
    }
  }
}

void StoreScreen::CaptureBase() {
  if (_captured) return;
  _captured = true;
  engine::GameObject* screen = _screen.get();
  if (!screen) return;
  for (auto* rt : screen->GetComponentsInChildren<engine::RectTransform>(true))
    _rects.push_back({*rt, rt->sizeDelta, rt->anchoredPosition});
  for (auto* label : screen->GetComponentsInChildren<engine::Label>(true))
    _labels.push_back({*label, label->fontSize});
  for (auto* grid : screen->GetComponentsInChildren<UiGrid>(true))
    _grids.push_back({*grid, grid->cell, grid->spacing, grid->top});
}

void StoreScreen::Layout(engine::Vec2 canvasSize) {
  const bool first = !_captured;
  CaptureBase();
  auto base = [this](const engine::Ref<engine::RectTransform>& r) {
    for (const RectBase& b : _rects)
      if (b.rect.get() == r.get()) return b;
    return RectBase{};
  };
  const RectBase tabs = base(_tabRow), grid = base(_gridCard), detail = base(_detailCard);
  const bool stacked = canvasSize.y >= canvasSize.x * 0.9f;
  float zoom = 1;
  if (stacked) {
    const float height =
        tabs.position.y + tabs.size.y + grid.size.y + detail.size.y + 3 * kGap;
    const float width = std::max(grid.size.x, detail.size.x) + 2 * kGap;
    zoom = std::clamp(std::min(canvasSize.y / height, canvasSize.x / width), 0.5f, kMaxZoom);
  }
  if (!first && stacked == _stacked && zoom == _zoom) return;
  _stacked = stacked;
  _zoom = zoom;
  for (const RectBase& b : _rects) {
    if (engine::RectTransform* rt = b.rect.get()) {
      rt->sizeDelta = b.size * zoom;
      rt->anchoredPosition = b.position * zoom;
    }
  }
  for (const LabelBase& b : _labels)
    if (engine::Label* label = b.label.get()) label->fontSize = b.fontSize * zoom;
  for (const GridBase& b : _grids) {
    if (UiGrid* g = b.grid.get()) {
      g->cell = b.cell * zoom;
      g->spacing = b.spacing * zoom;
      g->top = b.top * zoom;
    }
  }
  if (!stacked) return;
  // One column: the tabs, the slots, then the selected slot.
  float y = tabs.position.y * zoom;
  for (const engine::Ref<engine::RectTransform>& card : {_tabRow, _gridCard, _detailCard}) {
    engine::RectTransform* rt = card.get();
    if (!rt) continue;
    rt->anchoredPosition = {0, y};
    y += rt->sizeDelta.y + kGap * zoom;
  }
}

}  // namespace game
