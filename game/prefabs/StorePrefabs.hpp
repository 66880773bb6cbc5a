// The store's templates, registered in engine::PrefabCatalogue:
//   "Store"          the store screen, built by its TabSystem from
//                    data/store/store.json: a canvas over the menu with the
//                    Store, its StoreScreen (opened by UiEvents::OpenStore;
//                    child "Screen/Close" closes it), the tabs, a card of
//                    slot buttons per tab, the selected slot's card (a
//                    turning 3-D preview on its own layer, its name, its
//                    price and "Screen/DetailCard/Buy"), and the WornTrail
//                    that puts the worn trail on the level's player;
//   "StoreTab", "StoreCategory", "StoreSlot"  a tab button, a tab's panel
//                    of slots, a slot button (icon, price and lock overlay,
//                    worn badge, name);
//   "StorePreview:<slot>"  the preview model of a slot (a skin turning, or
//                    a runner in the worn skin circling with its trail);
//   "StoreRunner:<skin>"  a skin's running body, which a runner puts on.
#pragma once

namespace game {

// The preview models' layer, drawn only by the store's preview viewport.
inline constexpr int kStorePreviewLayer = 30;

void RegisterStorePrefabs();

}  // namespace game
