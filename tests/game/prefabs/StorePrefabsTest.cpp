// The store's template: the screen the authoring tool builds from
// store.json, and the preview models on their own layer.
#include "game/prefabs/StorePrefabs.hpp"

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/PreviewViewport.hpp"
#include "engine/ui/Button.hpp"
#include "game/data/Art.hpp"
#include "game/data/StoreData.hpp"
#include "game/prefabs/CharacterPrefabs.hpp"
#include "game/ui/Store.hpp"
#include "game/ui/StoreSlot.hpp"
#include "tests/support/PrefabChecks.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using hexcape::testing::CleanInstance;
using hexcape::testing::SceneFixture;

// Loads the catalogue a second time, apart from the store, and uses it as the expected value for
// names, prices and counts. The character templates are registered before the store's.
TEST(StorePrefabs, TheStoreHoldsEverySlotOfTheCatalogueWithItsPriceAndPreview) {
  SceneFixture f;
  game::RegisterCharacterPrefabs();
  game::RegisterStorePrefabs();
  engine::GameObject* root = CleanInstance(f.scene(), "Store");
  ASSERT_NE(root, nullptr);
  const auto* store = root->GetComponent<game::Store>();
  ASSERT_NE(store, nullptr);
  const game::StoreData catalogue =
      game::LoadStoreData(game::StoreDataPath(), game::Art::Get().skins().size());
  // Fatal on purpose: the loops below take their bounds from the store and index the catalogue
  // with them, so a different number of tabs would read past its end.
  ASSERT_EQ(store->NumberOfTabs(), int(catalogue.tabs.size()));
  ASSERT_GE(store->NumberOfTabs(), 2) << "skins and a second tab";
  // Tab 0 is the skins' tab, with one slot for each skin in Art.
  EXPECT_EQ(std::size_t(store->SlotsPerTab()[0]), game::Art::Get().skins().size());
  for (int t = 0; t < store->NumberOfTabs(); ++t) {
    for (int s = 0; s < store->SlotsPerTab()[std::size_t(t)]; ++s) {
      const game::StoreSlotData& data = catalogue.tabs[std::size_t(t)].slots[std::size_t(s)];
      SCOPED_TRACE(data.name);
      const game::StoreSlot* slot = store->Slot(t, s);
      ASSERT_NE(slot, nullptr);
      EXPECT_EQ(slot->gameObject().name(), data.name);
      EXPECT_EQ(slot->price(), data.price);
      const engine::GameObject* preview = store->Preview(t, s);
      ASSERT_NE(preview, nullptr);
      // The preview itself is switched off, which is why the search for its mesh parts below
      // passes true to take in inactive objects.
      EXPECT_FALSE(preview->activeSelf());
      EXPECT_EQ(preview->layer(), game::kStorePreviewLayer);
      std::vector<engine::MeshRenderer*> parts;
      preview->GetComponentsInChildren(parts, true);
      EXPECT_FALSE(parts.empty());
      // The layer belongs to each object, so a part left on another layer would not match the
      // viewport's layer, checked below, even with the root set correctly.
      for (const auto* part : parts) EXPECT_EQ(part->gameObject().layer(), game::kStorePreviewLayer);
    }
  }
  const auto* view = root->GetComponentInChildren<engine::PreviewViewport>(true);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->layer, game::kStorePreviewLayer);
  EXPECT_TRUE(view->eye);
  for (const char* path : {"Screen/Close", "Screen/DetailCard/Buy"}) {
    const engine::Transform* t = root->transform().Find(path);
    ASSERT_NE(t, nullptr) << path;
    EXPECT_NE(t->gameObject().GetComponent<engine::Button>(), nullptr) << path;
  }
}

}  // namespace
