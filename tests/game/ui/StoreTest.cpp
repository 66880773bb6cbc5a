// The skin store over the scene content its authoring tool builds: the
// selection, prices and buying (Store, StoreSlot), the tabs (TabButton),
// the authoring (TabSystem), and the screen around them (StoreScreen).
#include "game/ui/Store.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/SettingsStore.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/prefabs/StorePrefabs.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/MemorySystem.hpp"
#include "game/session/WornItems.hpp"
#include "game/ui/PreviewRunner.hpp"
#include "game/ui/StoreScreen.hpp"
#include "game/ui/StoreSlot.hpp"
#include "game/ui/TabButton.hpp"
#include "game/ui/TabSystem.hpp"
#include "game/ui/UiEvents.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::GameObject;
using game::MemorySystemData;
using game::StoreSlot;
using game::TabSystem;
using hexcape::testing::SceneFixture;

using Prices = std::vector<std::vector<int>>;

// The static makes the registration happen once, however many scenes ask for the template. Its
// empty builder leaves a bare object, enough for tests that only look at whether a preview is
// switched on.
const engine::Prefab& PreviewTemplate() {
  static const engine::Prefab& p =
      engine::PrefabCatalogue::Register("TestStorePreview", [](GameObject&) {});
  return p;
}

GameObject& Child(GameObject& parent, const char* name) {
  return parent.scene().CreateObject(name, &parent.transform());
}

// The authoring tool over three containers of `root`, with the game's tab,
// panel and slot templates; slot (t, s) is named "T<t>S<s>".
TabSystem& Authoring(GameObject& root, const Prices& prices) {
  // Has to come first: the Find calls below look the templates up by name.
  game::RegisterStorePrefabs();
  auto& system = root.AddComponent<TabSystem>();
  system._tabPanel = Child(root, "Tabs");
  system._tabContentPanel = Child(root, "Content");
  system._slotDisplayParent = Child(root, "Previews");
  system._tabButton = engine::PrefabCatalogue::Find("StoreTab");
  system._categoryPanel = engine::PrefabCatalogue::Find("StoreCategory");
  system._storeSlotPrefab = engine::PrefabCatalogue::Find("StoreSlot");
  // The number of tabs is set before SetUpNewTabsPanel, which makes one category per tab. The loop
  // below indexes those categories, so it depends on both steps.
  system._numberOfTabs = int(prices.size());
  system.SetUpNewTabsPanel();
  for (std::size_t t = 0; t < prices.size(); ++t)
    for (std::size_t s = 0; s < prices[t].size(); ++s)
      system._storeSlotsCategories[t].slots.push_back(
          {{"T" + std::to_string(t) + "S" + std::to_string(s)}, &PreviewTemplate(), {}});
  // Builds the slots and previews from the category lists, so it must follow the loop that fills
  // them.
  system.SetStoreSlotsIcons();
  return system;
}

// A store built by its authoring tool, its widgets, and a session
// controller whose start-up loads (or sizes) the record and inits the store.
struct StoreScene {
  // The default prices give tab 0 three slots at 0, 120 and 300 and tab 1 two at 0 and 50. The
  // tests count on these numbers when they work out what can be bought and what money is left.
  explicit StoreScene(int money, Prices prices = {{0, 120, 300}, {0, 50}})
      : fixture([this, prices](engine::Scene& scene) {
          GameObject& root = scene.CreateObject("Store");
          store = &root.AddComponent<game::Store>();
          TabSystem& system = Authoring(root, prices);
          tabs = system._tabPanel.get();
          store->_tabsContent = system._tabContentPanel;
          store->_storeSlotDisplay = system._slotDisplayParent;
          for (GameObject* panel : Panels()) {
            panel->SetActive(true);  // as the scene is saved: every slot wakes
            // Panels and slots are created in the order of the price table, so their sibling
            // indices lead back to it: the second slot of the first panel takes prices[0][1],
            // which is 120.
            for (engine::Transform* slot : panel->transform().children())
              slot->gameObject().GetComponent<StoreSlot>()->_price =
                  prices[std::size_t(panel->transform().GetSiblingIndex())]
                        [std::size_t(slot->GetSiblingIndex())];
          }
          auto& buy = Child(root, "Buy").AddComponent<engine::Button>();
          buy.AddListener(*store, [this] { store->BuySelectedStoreSlot(); });
          store->_equipStoreSlot = buy;
          store->_priceTag = Child(root, "Price").AddComponent<engine::Label>();
          store->_storeSlotName = Child(root, "Name").AddComponent<engine::Label>();
          gm = &scene.CreateObject("GameManager").AddComponent<game::GameManager>();
          game::SessionData d;
          // A single settings object serves both lists; these tests play no level, the session
          // controller just needs something to start with.
          d.levelSettings = {std::make_shared<game::LevelSettings>()};
          d.levelTemplateSettings = d.levelSettings;
          gm->SetDesignerValues(d);
          gm->_store = *store;
        }) {
    fixture.Frames(1);
    // Set after the first frame, because start-up loads or creates the record and would overwrite
    // it. The buy control takes the new amount into account once a slot is pressed.
    gm->data.money = money;
  }
  std::vector<GameObject*> Panels() const {
    std::vector<GameObject*> out;
    for (engine::Transform* t : store->_tabsContent->transform().children())
      out.push_back(&t->gameObject());
    return out;
  }
  StoreSlot& Slot(int t, int s) const { return *store->Slot(t, s); }
  bool PreviewOn(int t, int s) const { return store->Preview(t, s)->activeSelf(); }
  // Counts the previews' own switches over all tabs, so a preview left on under another tab is
  // found as well.
  int PreviewsOn() const {
    int on = 0;
    for (engine::Transform* tab : store->_storeSlotDisplay->transform().children())
      for (engine::Transform* p : tab->children()) on += p->gameObject().activeSelf();
    return on;
  }
  // The slot's own button, as the player presses it.
  void Press(int t, int s) const { Slot(t, s).GetComponent<engine::Button>()->Press(); }
  engine::Button& buy() const { return *store->_equipStoreSlot; }
  // What is worn is asked of WornItems, not read from seletectedIndex: looking at a slot changes
  // the selection, while only the buy control changes what is worn.
  int worn(int tab) const { return game::WornItems::Slot(gm->data, tab); }

  game::Store* store = nullptr;
  game::GameManager* gm = nullptr;
  GameObject* tabs = nullptr;
  // Last for the same reason as in any fixture whose builder fills the members: the pointers above
  // must already be initialized when it runs.
  SceneFixture fixture;
};

TEST(Store, AFreshRecordOwnsAndSelectsTheFirstSlotOfEveryTabAndShowsTabZero) {
  StoreScene s(100);
  EXPECT_EQ(s.store->NumberOfTabs(), 2);
  EXPECT_EQ(s.store->SlotsPerTab(), (std::vector<int>{3, 2}));
  for (int t = 0; t < 2; ++t) {
    SCOPED_TRACE(t);
    EXPECT_TRUE(s.Slot(t, 0).owned());
    EXPECT_TRUE(s.Slot(t, 0).selected());
    EXPECT_EQ(s.Slot(t, 0).price(), 0);
    EXPECT_FALSE(s.Slot(t, 1).owned());
    EXPECT_FALSE(s.Slot(t, 1).selected());
  }
  EXPECT_EQ(s.Slot(0, 1).gameObject().name(), "T0S1") << "named after its icon's picture";
  EXPECT_EQ(s.Slot(1, 1).categoryIndex(), 1);
  EXPECT_EQ(s.Slot(1, 1).siblingIndex(), 1);
  EXPECT_EQ(s.store->_storeSlotName->text, "T0S0");
  EXPECT_TRUE(s.PreviewOn(0, 0));
  EXPECT_EQ(s.PreviewsOn(), 1);
  EXPECT_TRUE(s.Panels()[0]->activeSelf());
  EXPECT_FALSE(s.Panels()[1]->activeSelf());
  // A price of zero still shows three digits, and an owned slot leaves the buy control on, since
  // pressing it equips.
  EXPECT_EQ(s.store->_priceTag->text, "000");
  EXPECT_TRUE(s.buy().interactable);
}

TEST(Store, ALockedSlotTooDearShowsItsPriceAndPreviewButCannotBeBought) {
  StoreScene s(100);
  s.Press(0, 1);
  EXPECT_EQ(s.store->_priceTag->text, "120");
  EXPECT_EQ(s.store->_storeSlotName->text, "T0S1");
  EXPECT_FALSE(s.buy().interactable) << "100 money for 120";
  EXPECT_TRUE(s.Slot(0, 1).selected());
  EXPECT_FALSE(s.Slot(0, 0).selected()) << "one selected slot per tab";
  EXPECT_TRUE(s.Slot(1, 0).selected()) << "the other tab keeps its own";
  EXPECT_TRUE(s.PreviewOn(0, 1));
  EXPECT_EQ(s.PreviewsOn(), 1);
  // A press writes the selection into the record in memory at once; it reaches the file with the
  // next save.
  EXPECT_EQ((*s.gm->data.seletectedIndex)[0], 1) << "the record's own array";
  // Saved with the next save, though nothing was bought.
  s.gm->GetMoney(0);
  // Adding zero money changes nothing but makes the session save, so the file can be compared.
  EXPECT_EQ((*game::MemorySystem::LoadFile()->seletectedIndex)[0], 1);

  // Called directly, because the button is off and would not pass a press on. This puts the
  // store's own check of 100 against 120 to the test.
  s.store->BuySelectedStoreSlot();
  EXPECT_EQ(s.gm->data.money, 100) << "not enough money: nothing changes";
  EXPECT_FALSE(s.Slot(0, 1).owned());
  EXPECT_FALSE((*(*s.gm->data.tabs)[0])[1]);
  EXPECT_EQ(s.worn(0), 0);
}

TEST(Store, AnOwnedSlotCostsNothingAndTheBuyControlEquipsIt) {
  // Two tabs of three and two slots, the same shape as the default store. It is saved before the
  // scene exists so that start-up loads it.
  MemorySystemData saved(2, std::vector<int>{3, 2});
  (*(*saved.tabs)[0])[2] = true;  // bought earlier, never worn
  saved.money = 40;
  ASSERT_TRUE(game::MemorySystem::SaveFile(saved));
  StoreScene s(40);
  EXPECT_TRUE(s.Slot(0, 2).owned());
  // The catalogue asks 300 for this slot; owning it brings the price down to zero, which is why 40
  // money is enough below.
  EXPECT_EQ(s.Slot(0, 2).price(), 0);
  s.Press(0, 2);
  EXPECT_EQ(s.store->_priceTag->text, "000");
  EXPECT_TRUE(s.buy().interactable);
  EXPECT_TRUE(s.buy().Press());
  EXPECT_EQ(s.gm->data.money, 40) << "no cost";
  // The control switches itself off once it has done its work, so a second press cannot follow for
  // the same slot.
  EXPECT_FALSE(s.buy().interactable);
  EXPECT_EQ(s.worn(0), 2) << "worn from the next level";
  EXPECT_EQ((*s.gm->data.seletectedIndex)[0], 2);
}

TEST(Store, BuyingWithExactlyThePriceOwnsTheSlotAndHidesItsLock) {
  // 50 money for a price of 50: the comparison has to admit equality.
  StoreScene s(50);
  s.Press(1, 1);
  EXPECT_EQ(s.store->_priceTag->text, "050");
  ASSERT_TRUE(s.buy().interactable);
  s.buy().Press();
  EXPECT_EQ(s.gm->data.money, 0);
  EXPECT_TRUE(s.Slot(1, 1).owned());
  // Child 1 of the slot template is the lock's overlay, so the order of the template's children
  // matters here.
  EXPECT_FALSE(s.Slot(1, 1).transform().GetChild(1).gameObject().activeSelf()) << "the overlay";
  EXPECT_EQ(s.Slot(1, 1).price(), 0);
  EXPECT_EQ(s.store->_priceTag->text, "000");
  EXPECT_FALSE(s.buy().interactable);
  // Read back from the file without a save being asked for, so the purchase must have saved by
  // itself.
  EXPECT_TRUE((*(*game::MemorySystem::LoadFile()->tabs)[1])[1]) << "saved";
  EXPECT_EQ(s.worn(1), 1);
  // Owned for good: selecting it again costs nothing.
  s.Press(1, 0);
  s.Press(1, 1);
  EXPECT_EQ(s.store->_priceTag->text, "000");
  // This slot is already worn, yet the control is on again: the purchase had switched it off, and
  // a new selection switches it back.
  EXPECT_TRUE(s.buy().interactable);
}

TEST(Store, PricesShowWithAtLeastThreeDigits) {
  StoreScene s(0, {{0, 5, 1250, 999}});
  // Slot 0 comes last because it is the one selected at the start. By then the tag reads 999, so
  // 000 proves that it was written again. The 1250 shows that three digits are a minimum and not a
  // cut.
  const std::pair<int, const char*> cases[] = {{1, "005"}, {2, "1250"}, {3, "999"}, {0, "000"}};
  for (const auto& [slot, text] : cases) {
    s.Press(0, slot);
    EXPECT_EQ(s.store->_priceTag->text, text) << slot;
  }
}

TEST(Store, PressingATabShowsItsPanelAndLeavesOnlyItsButtonWaiting) {
  StoreScene s(0, {{0, 1}, {0}, {0, 1, 2}});
  auto tab = [&](int i) {
    return s.tabs->transform().GetChild(i).gameObject().GetComponent<game::TabButton>();
  };
  // Tab 0 is already open at the start, so the order begins with a closed tab. Every press then
  // has another tab to close, which the inner loop checks along with the one opened.
  for (int pressed : {2, 1, 0}) {
    SCOPED_TRACE(pressed);
    tab(pressed)->GetComponent<engine::Button>()->Press();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(s.Panels()[std::size_t(i)]->activeSelf(), i == pressed) << i;
      EXPECT_EQ(tab(i)->selected(), i == pressed) << i;
      EXPECT_EQ(tab(i)->GetComponent<engine::Button>()->interactable, i != pressed) << i;
    }
  }
}

// A save made before the store grew (fewer skins, a tab fewer) plays on:
// its flags stay, and the new slots can be bought and selected.
TEST(Store, ASaveFromASmallerStoreGrowsToItAndItsNewSlotsCanBeBought) {
  // The old store had one tab of two slots, with the second owned and selected; the scene has tabs
  // of three and two.
  MemorySystemData old(1, std::vector<int>{2});
  (*(*old.tabs)[0])[1] = true;
  (*old.seletectedIndex)[0] = 1;
  ASSERT_TRUE(game::MemorySystem::SaveFile(old));
  StoreScene s(500);
  // Stops the test if the record did not grow, since the checks below go into the second tab.
  ASSERT_EQ(s.gm->data.tabs->size(), 2u);
  EXPECT_EQ((*s.gm->data.tabs)[0]->size(), 3u);
  EXPECT_TRUE(s.Slot(0, 1).owned()) << "kept";
  EXPECT_TRUE(s.Slot(1, 0).owned()) << "a new tab starts fresh";
  EXPECT_EQ(s.store->_storeSlotName->text, "T0S1") << "the saved selection";
  s.Press(0, 2);
  s.buy().Press();
  // 500 less the 300 of slot (0, 2).
  EXPECT_EQ(s.gm->data.money, 200);
  EXPECT_TRUE(s.Slot(0, 2).owned()) << "the money bought the slot";
  EXPECT_EQ((*s.gm->data.seletectedIndex)[0], 2);
}

// A selection that is not an owned slot (a locked skin looked at last
// time, a slot the catalogue no longer has) opens on the slot worn; the
// record keeps it until the player picks another.
TEST(Store, ASavedSelectionThatIsNotOwnedOpensOnTheWornSlotAndStaysSaved) {
  MemorySystemData saved(2, std::vector<int>{3, 2});
  (*(*saved.tabs)[0])[2] = true;
  (*saved.seletectedIndex)[0] = 1;  // locked
  (*saved.seletectedIndex)[1] = 5;  // no such slot
  // Both saved selections are unusable: slot 1 of tab 0 is not owned, and tab 1 has no slot 5.
  // Each tab has to fall back on its worn slot by itself.
  ASSERT_TRUE(game::MemorySystem::SaveFile(saved));
  // Worn slots are set through WornItems and not in the record saved above, so this is a step of
  // its own, taken before start-up chooses what to show.
  game::WornItems::Equip(0, 2);
  StoreScene s(500);
  EXPECT_TRUE(s.Slot(0, 2).selected());
  EXPECT_FALSE(s.Slot(0, 1).selected());
  EXPECT_EQ(s.store->_storeSlotName->text, "T0S2");
  EXPECT_TRUE(s.PreviewOn(0, 2));
  EXPECT_EQ(s.PreviewsOn(), 1);
  EXPECT_EQ(s.store->_priceTag->text, "000");
  // The store's current index follows the slot shown, 2, and not the 1 in the record. Otherwise
  // the buy control would act on a locked slot the player does not see.
  EXPECT_EQ(s.store->currentStoreSlotIndex(), 2) << "the buy control acts on what is shown";
  EXPECT_TRUE(s.Slot(1, 0).selected()) << "tab 1 wears its first slot";
  s.gm->GetMoney(0);  // a save
  const auto reloaded = game::MemorySystem::LoadFile();
  ASSERT_TRUE(reloaded);
  // Falling back on the worn slot is a matter of display only, so a save in between must not write
  // 2 over the saved 1.
  EXPECT_EQ((*reloaded->seletectedIndex)[0], 1) << "the saved selection is kept";
  s.Press(0, 0);
  // The slot to deselect is the one shown, 2. A store that went by the record would clear slot 1
  // and leave two slots selected.
  EXPECT_FALSE(s.Slot(0, 2).selected()) << "one selected slot per tab";
  EXPECT_TRUE(s.Slot(0, 0).selected());
  EXPECT_EQ((*s.gm->data.seletectedIndex)[0], 0);
  // The same in tab 1, where the record's 5 names no slot at all that could be deselected.
  s.Press(1, 1);
  EXPECT_FALSE(s.Slot(1, 0).selected());
  EXPECT_EQ((*s.gm->data.seletectedIndex)[1], 1);
}

// ---- Authoring ----

struct AuthoringScene {
  explicit AuthoringScene(const Prices& prices)
      : fixture([this, prices](engine::Scene& scene) {
          system = &Authoring(scene.CreateObject("Store"), prices);
        }) {}
  // Counts hidden children too, so previews and closed panels are included.
  int Count(const engine::Ref<GameObject>& o) const { return o->transform().childCount(); }
  // The number of slots in each panel, in tab order, so a single comparison checks both the tabs
  // and their slots.
  std::vector<int> Slots() const {
    std::vector<int> out;
    for (engine::Transform* panel : system->_tabContentPanel->transform().children())
      out.push_back(panel->childCount());
    return out;
  }
  TabSystem* system = nullptr;
  SceneFixture fixture;
};

TEST(TabSystem, BuildsATabButtonPanelSlotsAndHiddenPreviewsPerCategory) {
  // Three slots and two: the uneven sizes would show up if slots or previews landed under the
  // wrong tab.
  AuthoringScene a({{0, 1, 2}, {0, 1}});
  TabSystem& ts = *a.system;
  EXPECT_EQ(a.Count(ts._tabPanel), 2);
  EXPECT_EQ(a.Slots(), (std::vector<int>{3, 2}));
  ASSERT_EQ(a.Count(ts._slotDisplayParent), 2);
  for (engine::Transform* tab : ts._slotDisplayParent->transform().children()) {
    EXPECT_EQ(tab->localPosition(), engine::Vec3(0));
    for (engine::Transform* preview : tab->children())
      EXPECT_FALSE(preview->gameObject().activeSelf());
  }
  EXPECT_EQ(a.Count(ts._slotDisplayParent->transform().GetChild(0).gameObject()), 3);
  // The first tab shows its panel; the others wait hidden.
  auto* first = ts._tabPanel->transform().GetChild(0).gameObject().GetComponent<game::TabButton>();
  EXPECT_TRUE(first->selected());
  EXPECT_TRUE(first->content()->activeSelf());
  EXPECT_FALSE(ts._tabContentPanel->transform().GetChild(1).gameObject().activeSelf());

  // Building again replaces everything at once; one tab more adds an empty one.
  ts.SetStoreSlotsIcons();
  // Checked before any frame has run. The old slots must have left their panels within the call,
  // or the counts would be doubled.
  EXPECT_EQ(a.Slots(), (std::vector<int>{3, 2}));
  EXPECT_EQ(a.Count(ts._slotDisplayParent), 2);
  EXPECT_EQ(ts._tabContentPanel->transform().GetChild(0).GetChild(2).gameObject().name(), "T0S2")
      << "a slot made in play takes its icon's name too";
  // Adding a tab raises _numberOfTabs and the categories together, which keeps the match that
  // SetStoreSlotsIcons insists on. The slots of the existing tabs stay.
  ts.AddNewTab();
  EXPECT_EQ(ts._numberOfTabs, 3);
  EXPECT_EQ(ts._storeSlotsCategories.size(), 3u);
  EXPECT_EQ(a.Slots(), (std::vector<int>{3, 2, 0}));
  auto* added = ts._tabPanel->transform().GetChild(2).gameObject().GetComponent<game::TabButton>();
  EXPECT_FALSE(added->selected());
  EXPECT_FALSE(added->content()->activeSelf());
  ts.SetUpNewTabsPanel();
  // Setting the tabs up again leaves the panels empty; slots return only when SetStoreSlotsIcons
  // is called.
  EXPECT_EQ(a.Slots(), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(ts._storeSlotsCategories.size(), 3u);
  a.fixture.Frames(1);  // what was removed is gone at the frame's end
  EXPECT_EQ(a.Count(ts._tabPanel), 3);
}

TEST(TabSystem, AuthoringErrorsAreLoggedAndChangeNothing) {
  AuthoringScene a({{0, 1}});
  TabSystem& ts = *a.system;
  engine::Log::Capture log;
  // Zero tabs must be refused before the old ones are cleared away, which the counts at the end
  // confirm.
  ts._numberOfTabs = 0;
  ts.SetUpNewTabsPanel();
  EXPECT_EQ(log.Count(engine::Log::Level::Error, "Number of Tabs must be greater than zero"), 1);
  // Two tabs against the single category made at the start: the mismatch stops the build before it
  // touches the slots.
  ts._numberOfTabs = 2;
  ts.SetStoreSlotsIcons();
  EXPECT_EQ(log.Count(engine::Log::Level::Error,
                      "Number of cateories must match the number of tabs!!"),
            1);
  EXPECT_EQ(a.Count(ts._tabPanel), 1);
  EXPECT_EQ(a.Slots(), std::vector<int>{2});
  // The total shows that nothing was logged as an error besides the two messages counted above.
  EXPECT_EQ(log.errors(), 2);
}

// ---- The screen ----

// The game's "Store" template and a session controller that inits it.
struct StoreScreenScene {
  StoreScreenScene()
      : fixture([](engine::Scene& scene) {
          game::RegisterStorePrefabs();
          scene.Instantiate(*engine::PrefabCatalogue::Find("Store"));
          auto& gm = scene.CreateObject("GameManager").AddComponent<game::GameManager>();
          game::SessionData d;
          d.levelSettings = {std::make_shared<game::LevelSettings>()};
          d.levelTemplateSettings = d.levelSettings;
          gm.SetDesignerValues(d);
          gm._store = scene.FindObjectOfType<game::Store>(true);
        }) {
    // The first frame lets the session controller start and init the store, after which the screen
    // is looked up.
    fixture.Frames(1);
    screen = fixture.scene().FindObjectOfType<game::StoreScreen>(true);
  }
  game::Store& store() const { return *screen->_store; }
  // Runs a frame after the press, because the tests go on to read captions and marks that the
  // screen brings up to date.
  void Press(int t, int s) {
    store().Slot(t, s)->GetComponent<engine::Button>()->Press();
    fixture.Frames(1);
  }
  // Places the object for the size passed in, so a single scene can be measured at many sizes
  // without a window. A path that finds nothing gives an empty rectangle.
  engine::UiRect Rect(const std::string& path, engine::Vec2 screenSize) {
    const GameObject* o = fixture.scene().Find("Store/Screen/" + path);
    return o ? engine::UiSystem::Place(*o, screenSize)->rect : engine::UiRect{};
  }

  // The builder here uses no members, and screen is assigned in the constructor's body after every
  // initializer has run, so this one can stand first.
  SceneFixture fixture;
  game::StoreScreen* screen = nullptr;
};

TEST(StoreScreen, OpensFromTheMenuAndTellsBuyEquipAndEquippedApart) {
  StoreScreenScene f;
  game::StoreScreen* screen = f.screen;
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->isOpen()) << "closed until the menu asks";
  game::UiEvents::OpenStore.Invoke();
  f.fixture.Frames(1);
  ASSERT_TRUE(screen->isOpen());
  game::Store& store = f.store();
  EXPECT_EQ(screen->BuyCaption(), "EQUIPPED") << "the first skin, worn";
  EXPECT_TRUE(store.Slot(0, 0)->transform().Find("Worn")->gameObject().activeSelf());
  f.Press(0, 1);
  EXPECT_EQ(screen->_buyCaption->text, "BUY");
  // The money arrives after the slot was pressed, so the purchase goes through the store's method
  // and not through the button.
  game::GameManager::Singleton->data.money = store.currentPrice();
  store.BuySelectedStoreSlot();
  // Asked of the screen directly, as no frame has run since the purchase; the label's text is read
  // only after a frame.
  EXPECT_EQ(screen->BuyCaption(), "EQUIPPED");
  f.Press(0, 0);
  EXPECT_EQ(screen->_buyCaption->text, "EQUIP");
  // Slot 0 is selected but slot 1 is worn, and the mark follows what is worn.
  EXPECT_FALSE(store.Slot(0, 0)->transform().Find("Worn")->gameObject().activeSelf());
  EXPECT_TRUE(store.Slot(0, 1)->transform().Find("Worn")->gameObject().activeSelf());
  f.fixture.scene().Find("Store/Screen/Close")->GetComponent<engine::Button>()->Press();
  EXPECT_FALSE(screen->isOpen());
}

TEST(StoreScreen, PlacesItsCardsSideBySideOnAWideScreenAndInAColumnOnATallOne) {
  StoreScreenScene f;
  game::UiEvents::OpenStore.Invoke();
  f.fixture.Frames(1);
  struct Case {
    engine::Vec2 screen;
    bool column;
  };
  // Two sizes of each orientation, so the layout is held to the shape of the screen and not to one
  // resolution.
  const Case cases[] = {
      {{1280, 720}, false}, {{1920, 1080}, false}, {{720, 1280}, true}, {{1080, 2400}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << " x " << c.screen.y);
    const engine::UiRect tabs = f.Rect("Tabs", c.screen), grid = f.Rect("GridCard", c.screen),
                         detail = f.Rect("DetailCard", c.screen);
    for (const engine::UiRect& r : {tabs, grid, detail}) {
      EXPECT_GE(r.min.x, 0);
      EXPECT_GE(r.min.y, 0);
      EXPECT_LE(r.max().x, c.screen.x);
      EXPECT_LE(r.max().y, c.screen.y);
    }
    // Y grows down the screen here, so a larger min.y means lower.
    EXPECT_GE(grid.min.y, tabs.max().y) << "the tabs over the slots";
    if (c.column) {
      EXPECT_GE(detail.min.y, grid.max().y) << "the selected slot under the slots";
      EXPECT_GT(grid.size.x, 0.9f * c.screen.x) << "the slots fill the width";
    } else {
      EXPECT_GE(detail.min.x, grid.max().x) << "the selected slot beside the slots";
    }
    // The last slot's button lies on the slots' card.
    const GameObject& last = f.store().Slot(0, 7)->gameObject();
    const engine::UiRect slot = engine::UiSystem::Place(last, c.screen)->rect;
    EXPECT_GE(slot.min.x, grid.min.x);
    EXPECT_LE(slot.max().x, grid.max().x);
    EXPECT_LE(slot.max().y, grid.max().y);
  }
}

// The trails' previews run in the skin worn, whichever it is when they show.
TEST(StoreScreen, ATrailPreviewRunsInTheWornSkin) {
  MemorySystemData saved(2, std::vector<int>{8, 3});
  (*(*saved.tabs)[0])[3] = true;
  (*(*saved.tabs)[1])[1] = true;
  // The record has eight skins and three trails. Skin 3 and trail 1 are owned, and the skin is
  // equipped separately below, before the store starts.
  ASSERT_TRUE(game::MemorySystem::SaveFile(saved));
  game::WornItems::Equip(0, 3);
  StoreScreenScene f;
  game::UiEvents::OpenStore.Invoke();
  f.fixture.Frames(1);
  // Looks the runner up at every call, so the checks see what the preview holds at that moment and
  // not an earlier object.
  auto runner = [&](int slot) {
    return f.store().Preview(1, slot)->GetComponentInChildren<game::PreviewRunner>();
  };
  f.Press(1, 1);
  ASSERT_NE(runner(1), nullptr);
  EXPECT_EQ(runner(1)->skin(), 3);
  ASSERT_NE(runner(1)->body(), nullptr);
  EXPECT_EQ(runner(1)->body()->layer(), game::kStorePreviewLayer);
  // The first skin equipped again (owned, so at no cost): the next showing wears it.
  f.Press(0, 1);
  f.Press(0, 0);
  // The slot is owned, so this equips it and leaves the money alone; skin 0 is now the one worn.
  f.store().BuySelectedStoreSlot();
  f.Press(1, 2);
  EXPECT_EQ(runner(2)->skin(), 0);
  // This preview was already shown once in skin 3, so it has to change its body and not just
  // switch on again.
  f.Press(1, 1);
  EXPECT_EQ(runner(1)->skin(), 0);
  // Gives the replaced body the end of a frame to disappear; if it stayed, the count would be
  // three.
  f.fixture.Frames(1);
  EXPECT_EQ(runner(1)->gameObject().transform().childCount(), 2) << "one body and the trail";
}

}  // namespace
