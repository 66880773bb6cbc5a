#include "game/prefabs/StorePrefabs.hpp"

#include <cctype>
#include <map>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/PreviewViewport.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/PanelGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/data/Art.hpp"
#include "game/data/StoreData.hpp"
#include "game/data/UiData.hpp"
#include "game/prefabs/DesignerAssets.hpp"
#include "game/level/CharacterRig.hpp"
#include "game/prefabs/EffectPrefabs.hpp"
#include "game/prefabs/ScreenWidgets.hpp"
#include "game/ui/PreviewRunner.hpp"
#include "game/ui/Store.hpp"
#include "game/ui/StoreScreen.hpp"
#include "game/ui/StoreSlot.hpp"
#include "game/ui/TabButton.hpp"
#include "game/ui/TabSystem.hpp"
#include "game/ui/Turntable.hpp"
#include "game/ui/UiGrid.hpp"
#include "game/ui/WornTrail.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::TextAlignment;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Where the preview models stand, far from any maze; the eye looks at them
// from the front, a little above.
const Vec3 kPreviewSpot(0, -80, 0);
const Vec3 kEyeOffset(0, 1.15f, -2.7f);
const Vec3 kEyeTarget(0, 0.72f, 0);

const StoreData& Catalogue() { return ReadOnce(StoreDataPath(), &LoadStoreData); }

std::string PreviewName(const std::string& slot) { return "StorePreview:" + slot; }

// ---- Widgets ----

// A child widget of `parent` spanning the fractions `from` to `to` of its rect.
GameObject& Area(GameObject& parent, const char* name, Vec2 from = {0, 0}, Vec2 to = {1, 1}) {
  GameObject& o = parent.scene().CreateObject(name, &parent.transform());
  auto& rt = o.AddComponent<engine::RectTransform>();
  rt.anchorMin = from;
  rt.anchorMax = to;
  rt.sizeDelta = {0, 0};
  return o;
}

engine::Label& Write(GameObject& o, float size, Vec4 colour, std::string text,
                     TextAlignment align = TextAlignment::Center) {
  engine::Label& label = Text(o, size, align, std::move(text));
  label.color = colour;
  return label;
}

// A pill button with a caption over all of it.
engine::Button& PillButton(GameObject& o, Vec4 colour, const char* caption, float font,
                           Vec4 text) {
  Picture(o, "Pill", colour).raycastTarget = true;
  Write(Area(o, "Caption"), font, text, caption);
  return o.AddComponent<engine::Button>();
}

// A coin: a gold disc with its mark.
void Coin(GameObject& o) {
  Picture(o, "Circle", Screens().Color("Coin"));
  Write(Area(o, "Mark"), o.GetComponent<engine::RectTransform>()->sizeDelta.y * 0.57f,
        Screens().Color("TextDark"), "$");
}

// ---- The templates the TabSystem copies ----

void BuildTab(GameObject& o) {
  o.AddComponent<engine::RectTransform>().Place({0, 0}, {300, 96});
  engine::Button& button =
      PillButton(o, Screens().Color("PanelDark"), "", 46, Screens().Color("Text"));
  button.disabledLook = false;  // the tab shown waits, in its own colours
  o.AddComponent<TabButton>();
}

void BuildCategory(GameObject& o) {
  o.AddComponent<engine::RectTransform>().Stretch();
  UiGrid& grid = o.AddComponent<UiGrid>();
  grid.columns = 4;
  grid.cell = {220, 300};
  grid.spacing = {24, 28};
  grid.top = 44;
}

// The lock: a dark veil over the icon with a padlock, and the price on a
// pill with a coin.
void BuildLock(GameObject& slot) {
  const UiData& ui = Screens();
  GameObject& lock = Area(slot, "Lock");
  Picture(Area(lock, "Veil", {0.1f, 0.05f}, {0.9f, 0.64f}), "Card",
          Vec4(0.09f, 0.1f, 0.18f, 0.55f));
  GameObject& padlock = Area(lock, "Padlock", {0.36f, 0.2f}, {0.64f, 0.5f});
  Picture(Area(padlock, "Shackle", {0.12f, 0}, {0.88f, 0.62f}), "Circle", ui.Color("Text"));
  Picture(Area(padlock, "Hole", {0.3f, 0.16f}, {0.7f, 0.5f}), "Circle",
          Vec4(0.3f, 0.32f, 0.42f, 1));
  Picture(Area(padlock, "Body", {0, 0.4f}, {1, 1}), "Card", ui.Color("Text"));
  GameObject& price = Area(lock, "Price", {0.08f, 0.8f}, {0.92f, 0.96f});
  Picture(price, "Pill", ui.Color("TextDark"));
  GameObject& coin = Widget(price, "Coin", {0, 0.5f}, {40, 40}, {6, 0});
  Coin(coin);
  Write(Area(price, "Amount", {0.3f, 0}, {0.95f, 1}), 38, ui.Color("Text"), "0");
}

// Child 0: the icon (its picture names the slot) with its figure; 1: the
// price and lock overlay; 2: the worn badge; 3: the name.
void BuildSlot(GameObject& o) {
  const UiData& ui = Screens();
  o.AddComponent<engine::RectTransform>().Place({0, 0}, {220, 300});
  Picture(o, "Card", ui.Color("BarBack")).raycastTarget = true;
  o.AddComponent<engine::Button>().disabledLook = false;  // the selected slot waits, lit
  o.AddComponent<StoreSlot>();
  GameObject& icon = Area(o, "Icon", {0.1f, 0.05f}, {0.9f, 0.64f});
  Picture(icon, "Icon", ui.Color("Panel"));
  Picture(Area(icon, "Mark", {0.15f, 0.1f}, {0.85f, 0.9f}), "", Vec4(0));
  BuildLock(o);
  GameObject& worn = Area(o, "Worn", {0.44f, -0.04f}, {1.04f, 0.1f});
  Picture(worn, "Pill", ui.Color("Won"));
  Write(Area(worn, "Text"), 26, ui.Color("Text"), "WORN");
  worn.SetActive(false);
  Write(Area(o, "Name", {0.02f, 0.64f}, {0.98f, 0.8f}), 38, ui.Color("TextDark"), "");
}

// ---- Preview models ----

void SetLayer(GameObject& o, int layer) {
  o.SetLayer(layer);
  for (engine::Transform* child : o.transform().children()) SetLayer(child->gameObject(), layer);
}

std::string RunnerName(const std::string& skin) { return "StoreRunner:" + skin; }

// A skin preview turns in place; a look's preview (a trail) is a runner in
// the worn skin circling a little further back, so that its trail shows
// behind it.
void RegisterPreviews(const StoreData& catalogue) {
  const Art& art = Art::Get();
  if (catalogue.tabs.empty()) return;
  const std::vector<StoreSlotData>& skins = catalogue.tabs.front().slots;
  for (std::size_t s = 0; s < skins.size(); ++s) {
    const CharacterLook look = art.Skin(int(s));
    engine::PrefabCatalogue::Register(PreviewName(skins[s].name), [look](GameObject& root) {
      CharacterRig::Build(root, look);
      root.AddComponent<Turntable>();
      root.transform().SetLocalEulerAngles({0, 200, 0});
    });
    engine::PrefabCatalogue::Register(RunnerName(skins[s].name), [look](GameObject& root) {
      CharacterRig::Build(root, look).SetPose(Pose::Run);
      SetLayer(root, kStorePreviewLayer);  // a runner puts it on after the previews took theirs
    });
  }
  std::vector<const engine::Prefab*> bodies;
  for (const StoreSlotData& skin : skins)
    bodies.push_back(engine::PrefabCatalogue::Find(RunnerName(skin.name)));
  for (std::size_t t = 1; t < catalogue.tabs.size(); ++t) {
    for (const StoreSlotData& slot : catalogue.tabs[t].slots) {
      const std::string effect = slot.effect;
      engine::PrefabCatalogue::Register(PreviewName(slot.name), [bodies, effect](GameObject& root) {
        GameObject& runner = root.scene().CreateObject("Runner", &root.transform());
        runner.transform().SetLocalPosition({0, 0, 0.9f});
        Turntable& turn = runner.AddComponent<Turntable>();
        turn.radius = 0.45f;
        turn.degreesPerSecond = 140;
        PreviewRunner& wearer = runner.AddComponent<PreviewRunner>();
        wearer._bodies = bodies;
        wearer.WearWornSkin();
        if (effect.empty()) return;
        GameObject& trail = root.scene().CreateObject("Trail", &runner.transform());
        trail.transform().SetLocalPosition({0, 0.35f, 0});
        AddEffect(trail, effect.c_str());
      });
    }
  }
}

// ---- The screen ----
// Laid out on a 1920 x 1080 canvas: the tabs over the slots' card, the
// selected slot's card beside them; on portrait screens (1080 x 1920) the
// three cards stacked in one column.

constexpr Vec2 kTabsSize{1040, 96};
constexpr Vec2 kGridSize{1040, 720};
constexpr Vec2 kDetailSize{720, 840};
constexpr float kPortraitTop = 150;  // canvas units under the screen's top
constexpr float kPortraitGap = 30;   // between stacked cards

void BuildHeader(GameObject& screen, StoreScreen& view) {
  const UiData& ui = Screens();
  engine::Button& close = PillButton(Widget(screen, "Close", {0, 0}, {220, 96}, {36, 30}),
                                     ui.Color("PanelDark"), "BACK", 44, ui.Color("Text"));
  close.AddListener(view, [&view] { view.Close(); });
  Write(Widget(screen, "Title", {0.5f, 0}, {900, 110}, {0, 24}), 92, ui.Color("Accent"), "STORE");
  GameObject& money = Widget(screen, "Money", {1, 0}, {270, 84}, {-36, 36});
  Picture(money, "Pill", ui.Color("PanelDark"));
  Coin(Widget(money, "Coin", {0, 0.5f}, {60, 60}, {12, 0}));
  view._money = Write(Widget(money, "Amount", {1, 0.5f}, {170, 84}, {-24, 0}), 46,
                      ui.Color("Text"), "0", TextAlignment::Right);
}

// The selected slot: its turning preview, its name, its price, the buy control.
void BuildDetail(GameObject& screen, Store& store, StoreScreen& view) {
  const UiData& ui = Screens();
  GameObject& card = Widget(screen, "DetailCard", {0.5f, 0}, kDetailSize, {560, 150});
  Portrait(card, {0.5f, 0}, kDetailSize, {0, kPortraitTop + 2 * kPortraitGap + kTabsSize.y +
                                                kGridSize.y});
  Picture(card, "Card", ui.Color("Panel"));
  GameObject& stage = Area(card, "Stage", {0.05f, 0.04f}, {0.95f, 0.6f});
  Picture(stage, "Card", ui.Color("BarBack"));
  auto& viewport = Area(stage, "View").AddComponent<engine::PreviewViewport>();
  viewport.layer = kStorePreviewLayer;
  GameObject& eye = screen.scene().CreateObject("PreviewEye", &screen.transform());
  eye.transform().SetLocalPosition(kPreviewSpot + kEyeOffset);
  eye.transform().SetLocalRotation(engine::LookRotation(kEyeTarget - kEyeOffset));
  viewport.eye = eye;
  store._storeSlotName =
      Write(Area(card, "Name", {0.05f, 0.61f}, {0.95f, 0.7f}), 60, ui.Color("TextDark"), "");
  GameObject& price = Widget(card, "Price", {0.5f, 1}, {300, 84}, {0, -160});
  Picture(price, "Pill", ui.Color("TextDark"));
  Coin(Widget(price, "Coin", {0, 0.5f}, {60, 60}, {12, 0}));
  store._priceTag = Write(Widget(price, "Amount", {1, 0.5f}, {200, 84}, {-24, 0}), 48,
                          ui.Color("Text"), "000");
  GameObject& buy = Widget(card, "Buy", {0.5f, 1}, {460, 124}, {0, -24});
  engine::Button& button = PillButton(buy, ui.Color("Play"), "BUY", 60, ui.Color("Text"));
  button.preferredFocus = true;  // the keyboard and gamepad start on it
  button.AddListener(store, [&store] { store.BuySelectedStoreSlot(); });
  store._equipStoreSlot = button;
  view._buyCaption = buy.transform().Find("Caption")->gameObject().GetComponent<engine::Label>();
}

// What a designer sets on the slots TabSystem built: price, looks, name.
void DressSlots(Store& store, const StoreData& catalogue) {
  const UiData& ui = Screens();
  for (std::size_t t = 0; t < catalogue.tabs.size(); ++t) {
    for (std::size_t s = 0; s < catalogue.tabs[t].slots.size(); ++s) {
      StoreSlot* slot = store.Slot(int(t), int(s));
      if (!slot) continue;
      const StoreSlotData& data = catalogue.tabs[t].slots[s];
      slot->_price = data.price;
      slot->_normalSprite = {"Card", ui.Color("BarBack")};
      slot->_selectedSprite = {"Card", ui.Color("Accent")};
      engine::Transform& o = slot->transform();
      o.Find("Name")->gameObject().GetComponent<engine::Label>()->text = data.name;
      o.Find("Lock/Price/Amount")->gameObject().GetComponent<engine::Label>()->text =
          std::to_string(data.price);
    }
  }
}

// The catalogue as the authoring tool takes it: an icon per slot (named
// after the slot) and its preview template.
std::vector<TabContentDisplay> Displays(const StoreData& catalogue) {
  const Art& art = Art::Get();
  std::vector<TabContentDisplay> displays;
  for (std::size_t t = 0; t < catalogue.tabs.size(); ++t) {
    TabContentDisplay& tab = displays.emplace_back();
    for (std::size_t s = 0; s < catalogue.tabs[t].slots.size(); ++s) {
      const StoreSlotData& slot = catalogue.tabs[t].slots[s];
      StoreSlotDisplay& d = tab.slots.emplace_back();
      d.prefab = engine::PrefabCatalogue::Find(PreviewName(slot.name));
      // A skin shows its colours; a slot's own figure wins.
      const CharacterLook& look = art.Skin(int(s));
      d.icon = {slot.name, t == 0 ? art.Color(look.body) : Screens().Color("TextDark")};
      d.mark = {t == 0 ? "Person" : "", art.Color(look.accent)};
      if (!slot.mark.empty()) d.mark = {slot.mark, slot.markColor};
    }
  }
  return displays;
}

// Runs the authoring tool over the screen's containers, then dresses its output.
void Author(GameObject& root, GameObject& tabs, GameObject& content, GameObject& previews,
            Store& store) {
  const StoreData& catalogue = Catalogue();
  TabSystem& system = root.AddComponent<TabSystem>();
  system._numberOfTabs = int(catalogue.tabs.size());
  system._slotDisplayParent = previews;
  system._tabPanel = tabs;
  system._tabButton = engine::PrefabCatalogue::Find("StoreTab");
  system._tabContentPanel = content;
  system._categoryPanel = engine::PrefabCatalogue::Find("StoreCategory");
  system._storeSlotPrefab = engine::PrefabCatalogue::Find("StoreSlot");
  system.SetUpNewTabsPanel();
  system._storeSlotsCategories = Displays(catalogue);
  system.SetStoreSlotsIcons();
  for (std::size_t t = 0; t < catalogue.tabs.size(); ++t) {
    engine::Transform& tab = tabs.transform().GetChild(int(t));
    std::string caption = catalogue.tabs[t].name;
    for (char& c : caption) c = char(std::toupper(static_cast<unsigned char>(c)));
    tab.Find("Caption")->gameObject().GetComponent<engine::Label>()->text = caption;
  }
  // Every slot is created with the scene; the store's Init shows the first tab.
  for (engine::Transform* panel : content.transform().children()) panel->gameObject().SetActive(true);
  DressSlots(store, catalogue);
  SetLayer(previews, kStorePreviewLayer);
}

void BuildStore(GameObject& root) {
  const UiData& ui = Screens();
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.referenceResolution = Vec2(1920, 1080);
  canvas.followOrientation = true;  // 1080 x 1920 on portrait screens
  canvas.sortOrder = 20;            // over the menu
  Store& store = root.AddComponent<Store>();
  StoreScreen& view = root.AddComponent<StoreScreen>();
  view._store = store;
  view._tabColor = ui.Color("PanelDark");
  view._tabTextColor = ui.Color("Text");
  view._shownTabColor = ui.Color("Accent");
  view._shownTabTextColor = ui.Color("TextDark");

  GameObject& screen = Area(root, "Screen");
  view._screen = screen;
  screen.AddComponent<engine::PanelGroup>();
  const Vec4 backdrop = ui.Color("Backdrop");
  Picture(Area(screen, "Backdrop"), "", Vec4(Vec3(backdrop), 1)).raycastTarget = true;
  BuildHeader(screen, view);
  GameObject& tabs = Widget(screen, "Tabs", {0.5f, 0}, kTabsSize, {-420, 150});
  Portrait(tabs, {0.5f, 0}, kTabsSize, {0, kPortraitTop});
  view._tabs = tabs;
  UiGrid& tabGrid = tabs.AddComponent<UiGrid>();
  tabGrid.columns = int(Catalogue().tabs.size());
  tabGrid.cell = {300, 96};
  GameObject& grid = Widget(screen, "GridCard", {0.5f, 0}, kGridSize, {-420, 270});
  Portrait(grid, {0.5f, 0}, kGridSize, {0, kPortraitTop + kPortraitGap + kTabsSize.y});
  Picture(grid, "Card", ui.Color("Panel"));
  GameObject& content = Area(grid, "Content");
  store._tabsContent = content;
  BuildDetail(screen, store, view);
  GameObject& previews = screen.scene().CreateObject("Previews", &screen.transform());
  previews.transform().SetLocalPosition(kPreviewSpot);
  store._storeSlotDisplay = previews;
  Author(root, tabs, content, previews, store);

  WornTrail& trail = root.AddComponent<WornTrail>();
  const StoreData& catalogue = Catalogue();
  for (std::size_t t = 1; t < catalogue.tabs.size(); ++t) {
    bool trails = false;
    for (const StoreSlotData& slot : catalogue.tabs[t].slots) trails |= !slot.effect.empty();
    if (!trails) continue;
    trail._tab = int(t);
    for (const StoreSlotData& slot : catalogue.tabs[t].slots)
      trail._trails.push_back(slot.effect.empty() ? nullptr
                                                  : engine::PrefabCatalogue::Find(slot.effect));
    break;
  }
}

}  // namespace

void RegisterStorePrefabs() {
  RegisterEffectPrefabs();
  RegisterPreviews(Catalogue());
  engine::PrefabCatalogue::Register("StoreTab", BuildTab);
  engine::PrefabCatalogue::Register("StoreCategory", BuildCategory);
  engine::PrefabCatalogue::Register("StoreSlot", BuildSlot);
  engine::PrefabCatalogue::Register("Store", BuildStore);
}

}  // namespace game
