// StoreScreen: the store's screen around the Store: opened by the main
// menu (UiEvents::OpenStore), closed by its close control. While open it
// shows what the store's state means at a glance: the money, the tab shown,
// the slot worn from each tab (a badge) and the buy control's caption
// ("BUY", "EQUIP", "EQUIPPED"); it reads the store, the session and
// WornItems every frame and keeps no copies.
//
// The back key (Escape, a phone's back) closes it, and does not reach the
// session (which would leave the level).
//
// Layout: the cards side by side on a wide screen; on a tall (or square)
// one stacked and enlarged to fill the width: every rect, font and grid
// under the screen scales by one zoom from the sizes it was built with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class GameObject;
class Label;
class RectTransform;
}  // namespace engine

namespace game {

class Store;
class UiGrid;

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
  // The cards, top-centre anchored: the tab row over the slots' card, and
  // the selected slot's card beside them (or under them when stacked).
  engine::Ref<engine::RectTransform> _tabRow;
  engine::Ref<engine::RectTransform> _gridCard;
  engine::Ref<engine::RectTransform> _detailCard;

  void Open();
  void Close();
  bool isOpen() const;
  // Open, or closed by the back key (Escape) this frame: the key is the screen's.
  bool TookBackKey() const;
  // The buy control's caption for the store's current slot.
  std::string BuyCaption() const;
  // Lays the screen out for a canvas of `canvasSize` units.
  void Layout(engine::Vec2 canvasSize);
  float zoom() const { return _zoom; }
  bool stacked() const { return _stacked; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Refresh();
  void CaptureBase();

  struct RectBase {
    engine::Ref<engine::RectTransform> rect;
    engine::Vec2 size, position;
  };
  struct LabelBase {
    engine::Ref<engine::Label> label;
    float fontSize;
  };
  struct GridBase {
    engine::Ref<UiGrid> grid;
    engine::Vec2 cell, spacing;
    float top;
  };
  std::vector<RectBase> _rects;
  std::vector<LabelBase> _labels;
  std::vector<GridBase> _grids;
  std::int64_t _backKeyFrame = -1;  // the frame the back key closed the screen
  bool _captured = false;
  bool _stacked = false;
  float _zoom = 1;
  engine::Subscription _opening;
};

}  // namespace game
