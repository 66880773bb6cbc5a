// StoreScreen: the store's screen around the Store: opened by the main
// menu (UiEvents::OpenStore), closed by its close control. While open it
// shows what the store's state means at a glance: the money, the tab shown,
// the slot worn from each tab (a badge) and the buy control's caption
// ("BUY", "EQUIP", "EQUIPPED"); it reads the store, the session and
// WornItems every frame and keeps no copies.
//
// The back key (Escape, a phone's back) closes it, and does not reach the
// session (which would leave the level). Its widgets carry their own
// portrait placements (the "Store" template), so it lays nothing out.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class GameObject;
class Label;
}  // namespace engine

namespace game {

class Store;

class StoreScreen : public engine::Component {
 public:
  // Designer.
  engine::Ref<Store> _store;
  engine::Ref<engine::GameObject> _screen;  // shown while open
  engine::Ref<engine::GameObject> _tabs;    // the tab buttons container
  engine::Ref<engine::Label> _buyCaption;
  engine::Ref<engine::Label> _money;
  engine::Vec4 _tabColor{0.1f, 0.1f, 0.2f, 0.6f};  // a tab not shown
  engine::Vec4 _tabTextColor{1, 1, 1, 1};
  engine::Vec4 _shownTabColor{1, 0.8f, 0.25f, 1};
  engine::Vec4 _shownTabTextColor{0.17f, 0.2f, 0.31f, 1};

  void Open();
  void Close();
  bool isOpen() const;
  // Open, or closed by the back key (Escape) this frame: the key is the screen's.
  bool TookBackKey() const;
  // The buy control's caption for the store's current slot.
  std::string BuyCaption() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Refresh();

  std::int64_t _backKeyFrame = -1;  // the frame the back key closed the screen
  engine::Subscription _opening;
};

}  // namespace game
