#include "game/prefabs/ScreenPrefabs.hpp"

#include <iterator>
#include <map>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OnScreenJoystick.hpp"
#include "engine/ui/PanelGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/data/Art.hpp"
#include "game/data/UiData.hpp"
#include "game/prefabs/DesignerAssets.hpp"
#include "game/session/GameManager.hpp"
#include "game/ui/AdsButton.hpp"
#include "game/ui/AdsManager.hpp"
#include "game/ui/EventTracker.hpp"
#include "game/ui/Hud.hpp"
#include "game/ui/PeriodicReward.hpp"
#include "game/ui/PopIn.hpp"
#include "game/ui/ScreenFade.hpp"
#include "game/ui/SocialAnalytics.hpp"
#include "game/ui/Tutorial.hpp"
#include "game/ui/UiManager.hpp"
#include "game/ui/UiPulse.hpp"
#include "game/ui/UiSlots.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::TextAlignment;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

GameObject& Widget(GameObject& parent, const char* name, Vec2 anchor, Vec2 size, Vec2 offset) {
  GameObject& o = parent.scene().CreateObject(name, &parent.transform());
  o.AddComponent<engine::RectTransform>().Place(anchor, size, offset);
  return o;
}

engine::Label& Text(GameObject& o, float size, TextAlignment align, std::string text = {}) {
  auto& l = o.AddComponent<engine::Label>();
  l.text = std::move(text);
  l.fontSize = size;
  l.alignment = align;
  return l;
}

engine::Image& Picture(GameObject& o, const char* picture, engine::Vec4 colour) {
  auto& i = o.AddComponent<engine::Image>();
  i.picture = picture;
  i.color = colour;
  return i;
}

void Pill(GameObject& o, engine::Vec4 colour) {
  Picture(o, "Pill", colour);
}

void BuildHud(GameObject& canvas) {
  const Art& art = Art::Get();
  canvas.AddComponent<engine::Canvas>().referenceResolution = Vec2(1920, 1080);
  Hud& hud = canvas.AddComponent<Hud>();
  const engine::Vec4 dark(0.1f, 0.1f, 0.18f, 0.55f);
  GameObject& level = Widget(canvas, "Level", {0, 0}, {300, 84}, {36, 32});
  Pill(level, dark);
  hud.levelLabel = Text(level, 44, TextAlignment::Center);

  GameObject& rescued = Widget(canvas, "Rescued", {0.5f, 0}, {260, 84}, {0, 32});
  Pill(rescued, dark);
  GameObject& bar = Widget(rescued, "Bar", {0.5f, 1}, {200, 12}, {0, -12});
  auto& fill = bar.AddComponent<engine::Image>();
  fill.color = art.Color("Hostage");
  fill.filled = true;
  fill.SetFillAmount(0.0f);
  hud.rescuedBar = fill;
  hud.rescuedLabel = Text(rescued, 42, TextAlignment::Center);

  GameObject& money = Widget(canvas, "Money", {1, 0}, {250, 84}, {-36, 32});
  Pill(money, dark);
  GameObject& coin = Widget(money, "Coin", {0, 0.5f}, {56, 56}, {16, 0});
  auto& coinImage = Picture(coin, "Coin", art.Color("Coin"));
  coinImage.filled = true;
  coinImage.fillMethod = engine::FillMethod::Radial;
  hud.moneyLabel =
      Text(Widget(money, "Amount", {1, 0.5f}, {160, 84}, {-20, 0}), 42, TextAlignment::Right);

  GameObject& hint = Widget(canvas, "Hint", {0.5f, 1}, {1500, 90}, {0, -60});
  Text(hint, 40, TextAlignment::Center, "Drag to move: free the hostages and reach the boat!");
  hint.AddComponent<engine::PanelGroup>().alpha = 0.9f;
  auto& stick = Widget(canvas, "Joystick", {0.5f, 0.5f}, {1920, 1080}, {0, 0})
                    .AddComponent<engine::OnScreenJoystick>();
  stick.radius = 110;
}

// ---- The screens of a level ("UiManager") ----

const UiData& Screens() {
  return ReadOnce(UiDataPath(), &LoadUiData);
}

GameObject& Stretched(GameObject& parent, const char* name) {
  GameObject& o = parent.scene().CreateObject(name, &parent.transform());
  o.AddComponent<engine::RectTransform>().Stretch();
  return o;
}

// A pill button with a caption; `name` is the object the scene connects.
engine::Button& PillButton(GameObject& parent, const char* name, Vec2 anchor, Vec2 size,
                           Vec2 offset, engine::Vec4 colour, const char* caption, float font) {
  GameObject& o = Widget(parent, name, anchor, size, offset);
  Picture(o, "Pill", colour).raycastTarget = true;
  Text(Stretched(o, "Caption"), font, TextAlignment::Center, caption);
  return o.AddComponent<engine::Button>();
}

GameObject& Hint(GameObject& parent, const char* name, const char* text, engine::Vec4 colour) {
  const UiData& ui = Screens();
  GameObject& o = Widget(parent, name, {0.5f, 0.3f}, {1000, 130}, {0, 0});
  Pill(o, ui.Color("PanelDark"));
  Text(Stretched(o, "Text"), 64, TextAlignment::Center, text).color = colour;
  o.SetActive(false);
  return o;
}

// A pill with a coin on its left and an amount (starting at "0") beside it.
engine::Label& CoinCounter(GameObject& pill, Vec4 colour, float coin, float font,
                           TextAlignment align) {
  const UiData& data = Screens();
  Pill(pill, colour);
  const Vec2 size = pill.GetComponent<engine::RectTransform>()->sizeDelta;
  const float height = size.y;
  const float width = size.x;
  const float inset = (height - coin) * 0.5f;
  Picture(Widget(pill, "Coin", {0, 0.5f}, {coin, coin}, {inset, 0}), "Circle", data.Color("Coin"));
  Text(Widget(pill, "CoinMark", {0, 0.5f}, {coin, coin}, {inset, 0}), coin * 0.57f,
       TextAlignment::Center, "$")
      .color = data.Color("TextDark");
  return Text(Widget(pill, "Amount", {1, 0.5f}, {width - coin - 2 * inset - 10, height}, {-24, 0}),
              font, align, "0");
}

// Level and money, shown on every screen (the reward counts into the money).
void BuildHeader(GameObject& canvas, UiManager& ui) {
  const UiData& data = Screens();
  GameObject& level = Widget(canvas, "Level", {0, 0}, {230, 84}, {36, 32});
  Pill(level, data.Color("PanelDark"));
  ui._levelDisplay = Text(Stretched(level, "Text"), 46, TextAlignment::Center, "Lv. 1");

  ui._moneyAmount = CoinCounter(Widget(canvas, "Money", {1, 0}, {270, 84}, {-36, 32}),
                                data.Color("PanelDark"), 60, 46, TextAlignment::Right);
}

// The daily gift: a periodic reward on a pulsing button; a claim gives
// ui.json's money.
void BuildGift(GameObject& menu) {
  const UiData& data = Screens();
  engine::Button& button =
      PillButton(menu, "Gift", {1, 0.5f}, {230, 200}, {-40, 0}, data.Color("Accent"), "", 40);
  GameObject& gift = button.gameObject();
  Text(Widget(gift, "Title", {0.5f, 0}, {230, 70}, {0, 30}), 46, TextAlignment::Center, "GIFT")
      .color = data.Color("TextDark");
  GameObject& amount = Widget(gift, "Amount", {0.5f, 1}, {200, 70}, {0, -30});
  Pill(amount, data.Color("TextDark"));
  Text(Stretched(amount, "Text"), 40, TextAlignment::Center, "+" + std::to_string(data.dailyGift));
  auto& reward = gift.AddComponent<PeriodicReward>();
  reward._playerPrefabsString = "DailyGift";
  auto& ads = gift.AddComponent<AdsButton>();
  // Before the button's own claim, which uses the free claim up.
  button.AddListener(ads, [&ads, amount = data.dailyGift] {
    if (ads.freeRewardsLeft() < 1) return;
    if (GameManager* gm = GameManager::Singleton.get()) gm->GetMoney(amount);
  });
}

void BuildMenu(GameObject& canvas, UiManager& ui) {
  const UiData& data = Screens();
  GameObject& menu = Stretched(canvas, "MainMenu");
  ui._mainMenu = menu.AddComponent<engine::PanelGroup>();
  // A shade behind the title that fades out downwards.
  const Vec4 shade = data.Color("Backdrop");
  for (int i = 0; i < 4; ++i)
    Picture(Widget(menu, "Shade", {0.5f, 0}, {1920, 470 - 50 * float(i)}, {0, 0}), "",
            Vec4(Vec3(shade), shade.w * 0.3f));
  Text(Widget(menu, "Title", {0.5f, 0}, {1400, 200}, {0, 130}), 190, TextAlignment::Center,
       "HEXCAPE")
      .color = data.Color("Accent");
  Text(Widget(menu, "Tagline", {0.5f, 0}, {1400, 70}, {0, 320}), 46, TextAlignment::Center,
       "Free the hostages. Escape the maze.");
  engine::Button& play =
      PillButton(menu, "Play", {0.5f, 0.68f}, {520, 160}, {0, 0}, data.Color("Play"), "PLAY", 86);
  play.gameObject().AddComponent<UiPulse>();
  play.AddListener(ui, [&ui] {
    if (GameManager* gm = GameManager::Singleton.get()) gm->StartGame();
    ui.StartGame();
  });
  BuildGift(menu);
  engine::Button& haptics = PillButton(menu, "Haptics", {0, 1}, {260, 76}, {36, -36},
                                       data.Color("PanelDark"), "VIBRATION", 32);
  haptics.AddListener(ui, [] {
    if (GameManager* gm = GameManager::Singleton.get()) gm->ToggleHapticFeedBack();
  });
  engine::Button& privacy = PillButton(menu, "Privacy", {0, 1}, {260, 76}, {316, -36},
                                       data.Color("PanelDark"), "PRIVACY", 32);
  privacy.AddListener(ui, [] {
    if (GameManager* gm = GameManager::Singleton.get()) gm->OpenPrivacyPolicy();
  });
}

// The first-level hint, shown with the in-game counters.
void BuildTutorial(GameObject& inGame, UiManager& ui) {
  const UiData& data = Screens();
  GameObject& tutorial = Widget(inGame, "Tutorial", {0.5f, 1}, {1100, 150}, {0, -60});
  ui._tutorial = tutorial.AddComponent<engine::PanelGroup>();
  tutorial.AddComponent<Tutorial>();
  Pill(tutorial, data.Color("PanelDark"));
  Picture(Widget(tutorial, "Finger", {0, 0.5f}, {96, 96}, {30, 0}), "Circle", data.Color("Accent"));
  Text(Widget(tutorial, "Text", {0, 0}, {940, 80}, {140, 18}), 50, TextAlignment::Left,
       "Hold and drag to move");
  Text(Widget(tutorial, "Goal", {0, 0}, {940, 50}, {140, 88}), 34, TextAlignment::Left,
       "Free every hostage, then run to the exit")
      .color = data.Color("Hint");
}

void BuildInGame(GameObject& canvas, UiManager& ui) {
  const UiData& data = Screens();
  const Art& art = Art::Get();
  GameObject& game = Stretched(canvas, "InGame");
  ui._inGame = game.AddComponent<engine::PanelGroup>();
  // Drawn (while dragging) only with the counters, under everything else.
  auto& stick = Stretched(game, "Joystick").AddComponent<engine::OnScreenJoystick>();
  stick.radius = 110;
  ui.currentJoystick = stick;
  GameObject& hostages = Widget(game, "Hostages", {0.5f, 0}, {280, 84}, {0, 32});
  Pill(hostages, data.Color("PanelDark"));
  Picture(Widget(hostages, "Icon", {0, 0.5f}, {64, 64}, {18, 0}), "Person", art.Color("Hostage"));
  ui._npcAmount = Text(Widget(hostages, "Amount", {1, 0.5f}, {180, 84}, {-24, 0}), 46,
                       TextAlignment::Center, "0/0");
  ui._hostagesRescuedPanel =
      Hint(game, "HostagesRescued", "All hostages rescued!", data.Color("Hint"));
  ui._getToTgeExitPanel = Hint(game, "GetToExit", "Get to the exit!", data.Color("Text"));
  BuildTutorial(game, ui);
  // Shown while paused, under the pause button that resumes.
  GameObject& paused = Stretched(game, "Paused");
  const Vec4 shade = data.Color("Backdrop");
  Picture(paused, "", Vec4(Vec3(shade), shade.w * 0.7f)).raycastTarget = true;
  Text(Widget(paused, "Title", {0.5f, 0.45f}, {1000, 160}, {0, 0}), 130, TextAlignment::Center,
       "PAUSED");
  Text(Widget(paused, "Resume", {0.5f, 0.45f}, {1000, 70}, {0, 120}), 44, TextAlignment::Center,
       "Tap II to resume")
      .color = data.Color("Hint");
  paused.SetActive(false);
  engine::Button& pause =
      PillButton(game, "Pause", {1, 0}, {96, 96}, {-36, 136}, data.Color("PanelDark"), "II", 44);
  pause.AddListener(ui, [shown = engine::Ref<GameObject>(paused)] {
    GameManager* gm = GameManager::Singleton.get();
    if (!gm) return;
    gm->TogglePause();
    if (shown) shown->SetActive(!gm->isPlaying);
  });
}

// A coloured ribbon with a caption across the top of the results card.
void Ribbon(GameObject& panel, const char* caption, engine::Vec4 colour) {
  GameObject& ribbon = Widget(panel, "Ribbon", {0.5f, 0}, {760, 130}, {0, -40});
  Pill(ribbon, colour);
  Text(Stretched(ribbon, "Caption"), 66, TextAlignment::Center, caption);
}

const Vec2 kStarSpots[] = {{-190, 20}, {0, -10}, {190, 20}};
const Vec2 kStarSizes[] = {{150, 150}, {190, 190}, {150, 150}};

void BuildRatings(GameObject& won, UiManager& ui) {
  const UiData& data = Screens();
  GameObject& ratings = Stretched(won, "Ratings");
  ui._ratingsPanel = ratings;
  GameObject& slots = Widget(ratings, "StarSlots", {0.5f, 0}, {600, 220}, {0, 130});
  GameObject& stars = Widget(ratings, "Stars", {0.5f, 0}, {600, 220}, {0, 130});
  for (GameObject* row : {&slots, &stars}) {
    auto& layout = row->AddComponent<UiSlots>();
    layout.spots.assign(std::begin(kStarSpots), std::end(kStarSpots));
    layout.sizes.assign(std::begin(kStarSizes), std::end(kStarSizes));
  }
  for (int i = 0; i < 3; ++i)
    Picture(Widget(slots, "Slot", {0.5f, 0.5f}, kStarSizes[i], kStarSpots[i]), "Star",
            data.Color("StarEmpty"));
  ui._ratingStarsHolder = stars;
  ui._ratingStarPrefab = engine::PrefabCatalogue::Find("RatingStar");
  ui._ratingTitle =
      Text(Widget(ratings, "Title", {0.5f, 0}, {700, 100}, {0, 360}), 76, TextAlignment::Center);
  ui._ratingTitle->color = data.Color("TextDark");
  ui._levelRewardAmount = CoinCounter(Widget(ratings, "Reward", {0.5f, 0}, {340, 100}, {0, 490}),
                                      data.Color("TextDark"), 70, 58, TextAlignment::Center);
}

void BuildCostume(GameObject& won, UiManager& ui) {
  const UiData& data = Screens();
  GameObject& costume = Stretched(won, "Costume");
  ui._costumePanel = costume;
  Text(Widget(costume, "Caption", {0.5f, 0}, {700, 60}, {0, 120}), 40, TextAlignment::Center,
       "NEXT SKIN")
      .color = data.Color("TextDark");
  ui._costumeName =
      Text(Widget(costume, "Name", {0.5f, 0}, {700, 80}, {0, 175}), 64, TextAlignment::Center);
  ui._costumeName->color = data.Color("TextDark");

  GameObject& progress = Stretched(costume, "Progress");
  ui._costumeProgressPanel = progress;
  ui._costumeOutline = Picture(Widget(progress, "Outline", {0.5f, 0}, {260, 260}, {0, 270}),
                               "Person", data.Color("TextDark"));
  GameObject& bar = Widget(progress, "Bar", {0.5f, 0}, {560, 48}, {0, 560});
  Pill(bar, data.Color("BarBack"));
  auto& fill = Picture(Stretched(bar, "Fill"), "Pill", data.Color("Bar"));
  fill.filled = true;
  fill.SetFillAmount(0);
  ui._costumeProgressBar = fill;
  ui._costumeProgress = Text(Widget(progress, "Percent", {0.5f, 0}, {300, 70}, {0, 620}), 52,
                             TextAlignment::Center, "0%");
  ui._costumeProgress->color = data.Color("TextDark");

  GameObject& unlocked = Stretched(costume, "Unlocked");
  ui._costumeUnlockedPanel = unlocked;
  Picture(Widget(unlocked, "Glow", {0.5f, 0}, {340, 340}, {0, 240}), "Star", data.Color("Accent"));
  ui._costumeUnlockedIcon = Picture(Widget(unlocked, "Icon", {0.5f, 0}, {250, 250}, {0, 285}),
                                    "Person", data.Color("Panel"));
  Text(Widget(unlocked, "Caption", {0.5f, 0}, {700, 90}, {0, 590}), 70, TextAlignment::Center,
       "UNLOCKED!")
      .color = data.Color("Won");
}

void BuildResults(GameObject& canvas, UiManager& ui) {
  const UiData& data = Screens();
  GameObject& results = Stretched(canvas, "Results");
  ui._results = results.AddComponent<engine::PanelGroup>();
  // Takes the presses that miss the buttons, so none reaches the joystick.
  Picture(Stretched(results, "Backdrop"), "", data.Color("Backdrop")).raycastTarget = true;
  GameObject& card = Widget(results, "Card", {0.5f, 0.5f}, {860, 720}, {0, -50});
  Picture(card, "Card", data.Color("Panel"));

  GameObject& won = Stretched(card, "LevelComplete");
  ui._levelCompletePanel = won;
  Ribbon(won, "LEVEL COMPLETE!", data.Color("Won"));
  BuildRatings(won, ui);
  BuildCostume(won, ui);

  GameObject& lost = Stretched(card, "LevelFail");
  ui._levelFailPanel = lost;
  Ribbon(lost, "LEVEL FAILED", data.Color("Lost"));
  Picture(Widget(lost, "Icon", {0.5f, 0}, {260, 260}, {0, 170}), "Person", data.Color("Lost"));
  Text(Widget(lost, "Title", {0.5f, 0}, {760, 110}, {0, 460}), 84, TextAlignment::Center, "Oh no!")
      .color = data.Color("TextDark");
  Text(Widget(lost, "Text", {0.5f, 0}, {760, 70}, {0, 570}), 46, TextAlignment::Center,
       "Don't give up, try again!")
      .color = data.Color("TextDark");

  engine::Button& next = PillButton(results, "Continue", {0.5f, 1}, {480, 136}, {0, -40},
                                    data.Color("Continue"), "CONTINUE", 66);
  next.AddListener(ui, [] {
    if (GameManager* gm = GameManager::Singleton.get()) gm->ReloadLevel();
  });
}

void BuildUiManager(GameObject& canvas) {
  canvas.AddComponent<engine::Canvas>().referenceResolution = Vec2(1920, 1080);
  auto& ui = canvas.AddComponent<UiManager>();
  const UiData& data = Screens();
  ui._ratingText = data.ratingTitles;
  ui._costumeIcons = data.costumeIcons;
  ui._hiddenCostumeIcons = data.hiddenCostumeIcons;
  BuildInGame(canvas, ui);
  BuildMenu(canvas, ui);
  BuildResults(canvas, ui);
  BuildHeader(canvas, ui);
  GameObject& cutout = Stretched(canvas, "CutoutClose");
  Picture(cutout, "", Vec4(Vec3(data.Color("Backdrop")), 1));
  cutout.AddComponent<engine::PanelGroup>().alpha = 0;
  cutout.AddComponent<ScreenFade>();
  cutout.SetActive(false);
  ui._levelResultsCutoutClose = cutout;
}

void BuildRatingStar(GameObject& star) {
  star.AddComponent<engine::RectTransform>().Place({0.5f, 0.5f}, {150, 150});
  Picture(star, "Star", Screens().Color("Star"));
  star.AddComponent<PopIn>();
}

// Its rewards are the scene's (the menu's daily gift) unless the scene names them.
void BuildAdsManager(GameObject& o) {
  o.AddComponent<AdsManager>();
}

void BuildEventTracker(GameObject& o) {
  o.AddComponent<EventTracker>();
}

void BuildSocialAnalytics(GameObject& o) {
  o.AddComponent<SocialAnalytics>();
}

}  // namespace

void RegisterScreenPrefabs() {
  engine::PrefabCatalogue::Register("HUD", BuildHud);
  engine::PrefabCatalogue::Register("RatingStar", BuildRatingStar);
  engine::PrefabCatalogue::Register("UiManager", BuildUiManager);
  engine::PrefabCatalogue::Register("AdsManager", BuildAdsManager);
  engine::PrefabCatalogue::Register("EventTracker", BuildEventTracker);
  engine::PrefabCatalogue::Register("SocialAnalytics", BuildSocialAnalytics);
}

}  // namespace game
