// StoreSlot: one slot button of the store, under its category panel. Its
// first child shows the icon (whose picture names the slot), its second is
// the price and lock overlay, switched off once the slot is owned. At
// creation it finds the store among its ancestors and takes its tab (the
// category panel's position) and slot index (its own position); its button
// selects it.
#pragma once

#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "game/data/UiData.hpp"  // UiPicture

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class Store;

// Shows `picture` on `image` (its name and tint).
void ShowPicture(engine::Image& image, const UiPicture& picture);

class StoreSlot : public engine::Component {
 public:
  // Designer.
  std::int32_t _price = 0;  // money; 0 once owned
  UiPicture _normalSprite;
  UiPicture _selectedSprite;

  void OnSelect();
  void SetSelected();
  void DiselectSlot();
  void EnableSlot();

  int price() const { return _price; }
  // The overlay is off.
  bool owned() const;
  // Shows the selected look (its button waits, not pressable).
  bool selected() const;
  int categoryIndex() const { return _categoryIndex; }
  int siblingIndex() const { return _siblingIndex; }

 protected:
  void Awake() override;

 private:
  engine::Ref<Store> _store;
  std::int32_t _categoryIndex = 0;
  std::int32_t _siblingIndex = 0;
  engine::Ref<engine::Button> _button;
  engine::Ref<engine::Image> _image;
};

}  // namespace game
