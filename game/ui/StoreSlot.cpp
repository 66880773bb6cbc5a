/*
 * Holds one slot's price and look, and reports a press to the store. Awake caches the slot's
 * position and takes its name from the icon, so the icon must be set and the button placed before
 * it wakes. State lives in the widgets themselves: selected means the button can't be pressed,
 * owned means the overlay is off.
 */
#include "game/ui/StoreSlot.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/ui/Store.hpp"

namespace game {

namespace {

engine::GameObject* ChildAt(const engine::GameObject& o, int index) {
  const engine::Transform& t = o.transform();
  return index < t.childCount() ? &t.GetChild(index).gameObject() : nullptr;
}

}  // namespace

void ShowPicture(engine::Image& image, const UiPicture& picture) {
  image.picture = picture.picture;
  image.color = picture.color;
}

void StoreSlot::Awake() {
  _store = GetComponentInParent<Store>();
  _button = GetComponent<engine::Button>();
  _image = GetComponent<engine::Image>();
  if (engine::GameObject* icon = ChildAt(gameObject(), 0))
    if (const auto* picture = icon->GetComponent<engine::Image>())
      gameObject().SetName(picture->picture);
  const engine::Transform* panel = transform().parent();
  _categoryIndex = panel ? panel->GetSiblingIndex() : 0;
  _siblingIndex = transform().GetSiblingIndex();
  if (engine::Button* button = _button.get()) button->AddListener(*this, [this] { OnSelect(); });
}

void StoreSlot::OnSelect() {
  if (Store* store = _store.get())
    store->SelectStoreSlot(_price, gameObject().name(), _categoryIndex, _siblingIndex);
  // Comes after the store call, which resets the previously shown slot; if that is this slot, the
  // reverse order would leave it looking unselected.
  SetSelected();
}

void StoreSlot::SetSelected() {
  if (engine::Button* button = _button.get()) button->interactable = false;
  if (engine::Image* image = _image.get()) ShowPicture(*image, _selectedSprite);
}

void StoreSlot::DiselectSlot() {
  if (engine::Button* button = _button.get()) button->interactable = true;
  if (engine::Image* image = _image.get()) ShowPicture(*image, _normalSprite);
}

void StoreSlot::EnableSlot() {
  // OnSelect hands this price to the store, so an owned slot is equipped for 0.
  _price = 0;
  if (engine::GameObject* overlay = ChildAt(gameObject(), 1)) overlay->SetActive(false);
}

bool StoreSlot::owned() const {
  // A slot with no second child counts as not owned.
  const engine::GameObject* overlay = ChildAt(gameObject(), 1);
  return overlay && !overlay->activeSelf();
}

bool StoreSlot::selected() const {
  const engine::Button* button = _button.get();
  return button && !button->interactable;
}

}  // namespace game
