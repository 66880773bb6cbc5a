/*
 * Builds the user interface as object trees and registers each tree's builder by name with the
 * prefab catalogue. A builder receives a root object, adds its canvas or controller components and
 * hangs widgets from it with the shared widget helpers. Along the way it stores the labels, bars
 * and panels that change later in the fields of Hud, UiManager, PauseMenu or SettingsScreen, so
 * those controllers hold them directly. Button listeners lead to the GameManager, the controllers
 * or the UiEvents. The in-game screen has to be built before the pause control, which becomes its
 * child.
 */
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
#include "engine/ui/Slider.hpp"
#include "game/data/Art.hpp"
#include "game/data/UiData.hpp"
#include "game/prefabs/ScreenWidgets.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/PlayerSettings.hpp"
#include "game/ui/AdsButton.hpp"
#include "game/ui/AdsManager.hpp"
#include "game/ui/DragHint.hpp"
#include "game/ui/EventTracker.hpp"
#include "game/ui/Hud.hpp"
#include "game/ui/PeriodicReward.hpp"
#include "game/ui/PopIn.hpp"
#include "game/ui/ScreenFade.hpp"
#include "game/ui/SettingsScreen.hpp"
#include "game/ui/SocialAnalytics.hpp"
#include "game/ui/Tutorial.hpp"
#include "game/ui/UiEvents.hpp"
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

// Fills the Hud's fields as it goes; the hint and joystick are not handed to the Hud. Anchors are
// fractions of the parent counted from its top left, and offsets grow right and down, so {1, 0}
// with {-36, 32} puts the money pill 36 in from the right edge and 32 below the top.
void BuildHud(GameObject& canvas) {
  const Art& art = Art::Get();
  canvas.AddComponent<engine::Canvas>().referenceResolution = Vec2(1920, 1080);
  Hud& hud = canvas.AddComponent<Hud>();
  const engine::Vec4 dark(0.1f, 0.1f, 0.18f, 0.55f);
  GameObject& level = Widget(canvas, "Level", {0, 0}, {300, 84}, {36, 32});
  Picture(level, "Pill", dark);
  hud.levelLabel = Text(level, 44, TextAlignment::Center);

  GameObject& rescued = Widget(canvas, "Rescued", {0.5f, 0}, {260, 84}, {0, 32});
  Picture(rescued, "Pill", dark);
  GameObject& bar = Widget(rescued, "Bar", {0.5f, 1}, {200, 12}, {0, -12});
  auto& fill = bar.AddComponent<engine::Image>();
  fill.color = art.Color("Hostage");
  fill.filled = true;
  fill.SetFillAmount(0.0f);
  hud.rescuedBar = fill;
  hud.rescuedLabel = Text(rescued, 42, TextAlignment::Center);

  GameObject& money = Widget(canvas, "Money", {1, 0}, {250, 84}, {-36, 32});
  Picture(money, "Pill", dark);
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
// Laid out on a 1920 x 1080 canvas, or 1080 x 1920 on portrait screens
// (the widgets that move carry a portrait placement), 40 units clear of the
// screen's edges.

constexpr float kMargin = 40;

// Builds a message pill that starts switched off and returns it, so that the caller can store it
// in the UiManager. In portrait the canvas is 1080 wide, hence the narrower 960.
GameObject& Hint(GameObject& parent, const char* name, const char* text, engine::Vec4 colour) {
  const UiData& ui = Screens();
  GameObject& o = Widget(parent, name, {0.5f, 0.3f}, {1000, 130});
  Portrait(o, {0.5f, 0.3f}, {960, 130});
  Picture(o, "Pill", ui.Color("PanelDark"));
  auto& l = Text(Stretched(o, "Text", 20), 64, TextAlignment::Center, text);
  l.color = colour;
  l.outline = 3;
  o.AddComponent<PopIn>().startScale = 0.6f;
  o.SetActive(false);
  return o;
}

// A pill with a coin on its left and an amount (starting at "0") beside it.
engine::Label& CoinCounter(GameObject& pill, Vec4 colour, float coin, float font,
                           TextAlignment align) {
  const UiData& data = Screens();
  Picture(pill, "Pill", colour);
  // The pill must already have a RectTransform with its real size, because the widths below are
  // worked out from sizeDelta. The coin is centred by using half the spare height as its inset:
  // the header's 270 x 84 pill with a coin of 60 gets an inset of 12, which leaves 270 - 60 - 24 -
  // 10 = 176 for the amount.
  const Vec2 size = pill.GetComponent<engine::RectTransform>()->sizeDelta;
  const float inset = (size.y - coin) * 0.5f;
  auto& disc = Picture(Widget(pill, "Coin", {0, 0.5f}, {coin, coin}, {inset, 0}), "Circle",
                       data.Color("Coin"));
  disc.outline = 3;
  disc.outlineColor = Vec4(0.8f, 0.5f, 0.05f, 1);
  Text(Widget(pill, "CoinMark", {0, 0.5f}, {coin, coin}, {inset, 0}), coin * 0.57f,
       TextAlignment::Center, "$")
      .color = Vec4(0.75f, 0.45f, 0.02f, 1);
  return Text(Widget(pill, "Amount", {1, 0.5f}, {size.x - coin - 2 * inset - 10, size.y}, {-24, 0}),
              font, align, "0");
}

// Level and money, shown on every screen (the reward counts into the money).
void BuildHeader(GameObject& canvas, UiManager& ui) {
  // Both pills hang from the canvas itself and not from the menu, in-game or results group, so
  // hiding one of those groups leaves them in place.
  const UiData& data = Screens();
  GameObject& level = Widget(canvas, "Level", {0, 0}, {230, 84}, {kMargin, 32});
  Portrait(level, {0, 0}, {230, 84}, {kMargin, 56});
  Picture(level, "Pill", data.Color("PanelDark"));
  ui._levelDisplay = Text(Stretched(level, "Text", 8), 46, TextAlignment::Center, "Lv. 1");
  GameObject& money = Widget(canvas, "Money", {1, 0}, {270, 84}, {-kMargin, 32});
  Portrait(money, {1, 0}, {270, 84}, {-kMargin, 56});
  ui._moneyAmount = CoinCounter(money, data.Color("PanelDark"), 60, 46, TextAlignment::Right);
}

// The daily gift: a periodic reward on a pulsing button, with the "N" mark
// while it can be claimed; a claim gives ui.json's money.
void BuildGift(GameObject& menu) {
  const UiData& data = Screens();
  engine::Button& button = IconButton(menu, "Gift", {1, 0.5f}, {210, 210}, {-kMargin - 8, 0},
                                      data.Color("Accent"), "Gift", "GIFT");
  GameObject& gift = button.gameObject();
  Portrait(gift, {1, 0.8f}, {230, 230}, {-70, 0});
  GameObject& amount = Widget(gift, "Amount", {0.5f, 0}, {150, 56}, {0, -28});
  Picture(amount, "Capsule", data.Color("TextDark"));
  Text(Stretched(amount, "Text", 6), 36, TextAlignment::Center,
       "+" + std::to_string(data.dailyGift));
  GameObject& badge = Widget(gift, "New", {1, 0}, {76, 76}, {20, -20});
  auto& dot = Picture(badge, "Circle", data.Color("Badge"));
  dot.outline = 5;
  dot.outlineColor = Vec4(1);
  Text(Stretched(badge, "Mark"), 44, TextAlignment::Center, "N");
  auto& reward = gift.AddComponent<PeriodicReward>();
  reward._playerPrefabsString = "DailyGift";
  auto& ads = gift.AddComponent<AdsButton>();
  auto& mark = gift.AddComponent<RewardBadge>();
  mark.reward = reward;
  mark.badge = badge;
  // Before the button's own claim, which uses the free claim up.
  button.AddListener(ads, [&ads, amount = data.dailyGift] {
    // A press with no free claim left pays nothing, and neither does one while there is no
    // GameManager. The amount was copied into the listener when the button was built, so it stays
    // equal to the one printed on the gift.
    if (ads.freeRewardsLeft() < 1) return;
    if (GameManager* gm = GameManager::Singleton.get()) gm->GetMoney(amount);
  });
}

// A band across the top of the screen that fades out downwards.
void TopShade(GameObject& menu, float height) {
  // Four bands start at the top edge and end at different heights, each with 0.3 of the backdrop's
  // alpha, so the shade is strongest where they overlap. With a height of 520 they are 520, 457.6,
  // 395.2 and 332.8 tall: the first 332.8 units lie under all four, the last 62.4 under just one.
  const Vec4 shade = Screens().Color("Backdrop");
  for (int i = 0; i < 4; ++i) {
    GameObject& band = Widget(menu, "Shade", {0.5f, 0}, {0, height - height * 0.12f * float(i)});
    auto* rt = band.GetComponent<engine::RectTransform>();
    // Anchors at both side edges, with a width of 0 added to them, make the band as wide as the
    // menu in either orientation.
    rt->anchorMin.x = 0;
    rt->anchorMax.x = 1;
    Picture(band, "", Vec4(Vec3(shade), shade.w * 0.3f));
  }
}

// The shade is created first so that it lies behind the title and buttons. Title and tagline are
// stacked by hand: in landscape the title runs from 130 to 360, where the tagline begins, and in
// portrait from 300 to 530, with the tagline at 540. Moving or resizing one means adjusting the
// other in both placements.
void BuildMenu(GameObject& canvas, UiManager& ui) {
  const UiData& data = Screens();
  GameObject& menu = Stretched(canvas, "MainMenu");
  ui._mainMenu = menu.AddComponent<engine::PanelGroup>();
  TopShade(menu, 520);
  GameObject& title = Widget(menu, "Title", {0.5f, 0}, {1400, 230}, {0, 130});
  Portrait(title, {0.5f, 0}, {980, 230}, {0, 300});
  auto& name = Text(title, 210, TextAlignment::Center, "HEXCAPE");
  name.color = data.Color("Accent");
  name.outline = 10;
  GameObject& tagline = Widget(menu, "Tagline", {0.5f, 0}, {1400, 70}, {0, 360});
  Portrait(tagline, {0.5f, 0}, {980, 70}, {0, 540});
  Text(tagline, 46, TextAlignment::Center, "Free the hostages. Escape the maze.").outline = 3;

  engine::Button& play =
      PillButton(menu, "Play", {0.5f, 0.72f}, {560, 170}, {0, 0}, data.Color("Play"), "PLAY", 92);
  Portrait(play.gameObject(), {0.5f, 0.6f}, {640, 190});
  play.preferredFocus = true;
  play.gameObject().AddComponent<UiPulse>();
  // The GameManager is told to start before the screens are. Without one the screens still change
  // over, as only the first call depends on it.
  play.AddListener(ui, [&ui] {
    if (GameManager* gm = GameManager::Singleton.get()) gm->StartGame();
    ui.StartGame();
  });
  engine::Button& store = IconButton(menu, "Store", {0, 0.5f}, {210, 210}, {kMargin + 8, 0},
                                     data.Color("Store"), "Shirt", "SKINS");
  Portrait(store.gameObject(), {0, 0.8f}, {230, 230}, {70, 0});
  store.AddListener(ui, [] { UiEvents::OpenStore.Invoke(); });
  BuildGift(menu);
  engine::Button& settings = IconButton(menu, "Settings", {0, 1}, {130, 130}, {kMargin, -kMargin},
                                        data.Color("Neutral"), "Gear", "");
  Portrait(settings.gameObject(), {0, 1}, {150, 150}, {kMargin, -60});
  settings.AddListener(ui, [] { UiEvents::OpenSettings.Invoke(); });
}

// The first-level hint, shown with the in-game counters: a hand dragging
// along a track over the words.
void BuildTutorial(GameObject& inGame, UiManager& ui) {
  // Hangs under the in-game screen, so it is hidden together with the counters. The track is 460
  // wide and centred, which puts its ends at -230 and 230. The 44-unit discs sit at 79 so that
  // their middle, 79 + 22 = 101, matches the track's, 90 + 11 = 101.
  const UiData& data = Screens();
  GameObject& tutorial = Widget(inGame, "Tutorial", {0.5f, 1}, {940, 380}, {0, -50});
  Portrait(tutorial, {0.5f, 1}, {940, 380}, {0, -140});
  ui._tutorial = tutorial.AddComponent<engine::PanelGroup>();
  tutorial.AddComponent<Tutorial>();
  Picture(Widget(tutorial, "Track", {0.5f, 0}, {460, 22}, {0, 90}), "Capsule",
          Vec4(1, 1, 1, 0.45f));
  for (float x : {-230.0f, 230.0f})
    Picture(Widget(tutorial, "End", {0.5f, 0}, {44, 44}, {x, 79}), "Circle", Vec4(1, 1, 1, 0.6f));
  GameObject& hand = Widget(tutorial, "Finger", {0.5f, 0}, {170, 170}, {12, 100});
  auto& picture = Picture(hand, "Hand", Vec4(1));
  picture.outline = 6;
  picture.outlineColor = data.Color("TextDark");
  hand.AddComponent<DragHint>();
  GameObject& words = Widget(tutorial, "Words", {0.5f, 1}, {940, 140});
  Picture(words, "Pill", data.Color("PanelDark"));
  auto& line = Text(Widget(words, "Text", {0.5f, 0}, {880, 76}, {0, 10}), 54, TextAlignment::Center,
                    "Hold and drag to move");
  line.outline = 3;
  Text(Widget(words, "Goal", {0.5f, 0}, {880, 50}, {0, 82}), 34, TextAlignment::Center,
       "Free every hostage, then run to the exit")
      .color = data.Color("Hint");
}

void BuildInGame(GameObject& canvas, UiManager& ui) {
  const UiData& data = Screens();
  const Art& art = Art::Get();
  GameObject& game = Stretched(canvas, "InGame");
  // Has to be set before BuildPause runs, which hangs the pause button from this group.
  ui._inGame = game.AddComponent<engine::PanelGroup>();
  // Drawn (while dragging) only with the counters, under everything else.
  auto& stick = Stretched(game, "Joystick").AddComponent<engine::OnScreenJoystick>();
  stick.radius = 110;
  ui.currentJoystick = stick;
  GameObject& hostages = Widget(game, "Hostages", {0.5f, 0}, {280, 84}, {0, 32});
  Portrait(hostages, {0.5f, 0}, {280, 84}, {0, 56});
  Picture(hostages, "Pill", data.Color("PanelDark"));
  Picture(Widget(hostages, "Icon", {0, 0.5f}, {64, 64}, {18, 0}), "Person", art.Color("Hostage"));
  ui._npcAmount = Text(Widget(hostages, "Amount", {1, 0.5f}, {180, 84}, {-24, 0}), 46,
                       TextAlignment::Center, "0/0");
  ui._hostagesRescuedPanel =
      Hint(game, "HostagesRescued", "All hostages rescued!", data.Color("Hint"));
  ui._getToTgeExitPanel = Hint(game, "GetToExit", "Get to the exit!", data.Color("Text"));
  BuildTutorial(game, ui);
}

// The pause control (in play) and its panel: resume, settings, main menu.
void BuildPause(GameObject& canvas, UiManager& ui) {
  const UiData& data = Screens();
  // The PauseMenu sits on the canvas and not on its panel, because the panel is switched off below
  // while the pause button still has to work.
  auto& pause = canvas.AddComponent<PauseMenu>();
  // Placed 20 units under the header's money pill: that ends at 32 + 84 = 116 in landscape and 56
  // + 84 = 140 in portrait, and this button starts at 136 and 160. A change to the pill's height
  // or place has to be followed here.
  engine::Button& button = IconButton(ui._inGame->gameObject(), "Pause", {1, 0}, {110, 110},
                                      {-kMargin, 136}, data.Color("PanelDark"), "Pause", "");
  Portrait(button.gameObject(), {1, 0}, {110, 110}, {-kMargin, 160});
  // In play the arrows steer: the pause control answers P, Enter and the
  // gamepad's Start (which is Enter).
  button.navigable = false;
  button.shortcuts = {engine::Key::P, engine::Key::Enter};
  button.AddListener(pause, [&pause] { pause.Pause(); });

  GameObject& panel = Stretched(canvas, "Paused");
  Backdrop(panel, 0.8f);
  GameObject& card = Card(panel, "Card", {640, 700}, "PAUSED", data.Color("Continue"));
  auto& pop = card.AddComponent<PopIn>();
  pop.startScale = 0.85f;
  pop.unscaled = true;
  // The three buttons are 130 tall at steps of 170, which leaves gaps of 40. The last ends at 510
  // + 130 = 640 in a card 700 tall, so a fourth needs a taller card.
  engine::Button& resume =
      PillButton(card, "Resume", {0.5f, 0}, {480, 130}, {0, 170}, data.Color("Play"), "RESUME", 64);
  resume.preferredFocus = true;
  resume.AddListener(pause, [&pause] { pause.Resume(); });
  PillButton(card, "Settings", {0.5f, 0}, {480, 130}, {0, 340}, data.Color("Continue"), "SETTINGS",
             58)
      .AddListener(pause, [] { UiEvents::OpenSettings.Invoke(); });
  PillButton(card, "Menu", {0.5f, 0}, {480, 130}, {0, 510}, data.Color("Neutral"), "MAIN MENU", 58)
      .AddListener(pause, [&pause] { pause.BackToMenu(); });
  panel.SetActive(false);
  pause.panel = panel;
}

// One line of the settings card: its caption on the left, its control on
// the right. Landscape: two columns of four (the privacy link last on the
// left); portrait: one column, the link at the bottom.
GameObject& SettingsRow(GameObject& card, const char* name, const char* caption, int index) {
  const int column = index / 4, line = index % 4;
  const int down = index == 3 ? 6 : index > 3 ? index - 1 : index;
  GameObject& row =
      Widget(card, name, {0, 0}, {700, 120}, {60 + 740 * float(column), 150 + 135 * float(line)});
  Portrait(row, {0, 0}, {840, 120}, {60, 150 + 140 * float(down)});
  // A null or empty caption leaves the left side free for the row's own control, as the privacy
  // link needs.
  if (caption && *caption)
    Text(Widget(row, "Caption", {0, 0.5f}, {280, 100}), 42, TextAlignment::Left, caption).color =
        Screens().Color("TextDark");
  return row;
}

void BuildSettings(GameObject& canvas) {
  const UiData& data = Screens();
  auto& settings = canvas.AddComponent<SettingsScreen>();
  GameObject& panel = Stretched(canvas, "Settings");
  Backdrop(panel, 0.85f);
  GameObject& card = Card(panel, "Card", {1560, 880}, "SETTINGS", data.Color("Continue"));
  // The rows have to end above the DONE button. In portrait the last one ends at 990 + 120 = 1110
  // and the button starts at 1360 - 50 - 120 = 1190; in landscape the figures are 675 and 710.
  Portrait(card, {0.5f, 0.5f}, {960, 1360});
  auto& pop = card.AddComponent<PopIn>();
  pop.startScale = 0.85f;
  // The pause panel can open these settings too, so this card pops in with the same unscaled
  // setting as the pause card.
  pop.unscaled = true;

  settings.haptics = Switch(SettingsRow(card, "Vibration", "Vibration", 0), "Toggle");
  settings.reducedMotion =
      Switch(SettingsRow(card, "ReducedMotion", "Reduced motion", 1), "Toggle");
  const std::pair<const char*, std::string_view> percents[] = {
      {"Camera shake", PlayerSettings::kShakeStrength},
      {"Master volume", PlayerSettings::kMasterVolume},
      {"Music", PlayerSettings::kMusicVolume},
      {"Effects", PlayerSettings::kEffectsVolume},
  };
  // Row 3 is left out because the privacy link takes it. This list, the names above and the loop's
  // count of 4 have to stay in step, and settings.percents needs room for as many entries.
  const int rows[] = {2, 4, 5, 6};
  for (std::size_t i = 0; i < 4; ++i) {
    GameObject& row = SettingsRow(card, percents[i].first, percents[i].first, rows[i]);
    engine::Label* value = nullptr;
    // PercentSlider sets value on each call, so it can be dereferenced right after. The entry ties
    // the slider, its number and the setting's key together.
    engine::Slider& slider = PercentSlider(row, "Slider", &value);
    settings.percents[i] = {slider, *value, percents[i].second};
  }
  GameObject& privacyRow = SettingsRow(card, "Privacy", "", 3);
  PillButton(privacyRow, "Link", {0, 0.5f}, {420, 100}, {0, 0}, data.Color("Neutral"),
             "PRIVACY POLICY", 40)
      .AddListener(settings, [] {
        if (GameManager* gm = GameManager::Singleton.get()) gm->OpenPrivacyPolicy();
      });
  engine::Button& done =
      PillButton(card, "Done", {0.5f, 1}, {420, 120}, {0, -50}, data.Color("Play"), "DONE", 60);
  done.AddListener(settings, [&settings] { settings.Close(); });
  panel.SetActive(false);
  settings.panel = panel;
}

// Middle points of the stars relative to the row's centre, the larger middle star 30 units higher
// than the others. It reaches 95 to each side and the outer ones start at 190 - 75 = 115, so 20
// units stay free between them. BuildRatings draws one slot per entry of both lists, which
// therefore need the same length.
const Vec2 kStarSpots[] = {{-190, 20}, {0, -10}, {190, 20}};
const Vec2 kStarSizes[] = {{150, 150}, {190, 190}, {150, 150}};

// Two rows with the same place, size and layout lie on top of each other: one holds the empty
// slots drawn here, the other is the holder for the stars themselves. The shared layout keeps each
// star over its slot, so a change to one row belongs in both.
void BuildRatings(GameObject& won, UiManager& ui) {
  const UiData& data = Screens();
  GameObject& ratings = Stretched(won, "Ratings");
  ui._ratingsPanel = ratings;
  GameObject& slots = Widget(ratings, "StarSlots", {0.5f, 0}, {600, 220}, {0, 150});
  GameObject& stars = Widget(ratings, "Stars", {0.5f, 0}, {600, 220}, {0, 150});
  for (GameObject* row : {&slots, &stars}) {
    auto& layout = row->AddComponent<UiSlots>();
    layout.spots.assign(std::begin(kStarSpots), std::end(kStarSpots));
    layout.sizes.assign(std::begin(kStarSizes), std::end(kStarSizes));
  }
  for (int i = 0; i < 3; ++i)
    Picture(Widget(slots, "Slot", {0.5f, 0.5f}, kStarSizes[i], kStarSpots[i]), "Star",
            data.Color("StarEmpty"));
  ui._ratingStarsHolder = stars;
  // Looked up while this screen is being built, so RatingStar has to be registered by then.
  ui._ratingStarPrefab = engine::PrefabCatalogue::Find("RatingStar");
  ui._ratingTitle =
      Text(Widget(ratings, "Title", {0.5f, 0}, {700, 110}, {0, 395}), 84, TextAlignment::Center);
  ui._ratingTitle->color = data.Color("TextDark");
  ui._levelRewardAmount = CoinCounter(Widget(ratings, "Reward", {0.5f, 0}, {360, 110}, {0, 540}),
                                      data.Color("TextDark"), 70, 58, TextAlignment::Center);
}

// The caption and name are shared, while the Progress and Unlocked groups take the same area below
// them and are meant as alternatives: the outline at 270 and the unlocked icon at 285 would cover
// each other. Both are left active here and handed to the UiManager.
void BuildCostume(GameObject& won, UiManager& ui) {
  const UiData& data = Screens();
  GameObject& costume = Stretched(won, "Costume");
  ui._costumePanel = costume;
  Text(Widget(costume, "Caption", {0.5f, 0}, {700, 60}, {0, 120}), 40, TextAlignment::Center,
       "NEXT SKIN")
      .color = data.Color("Neutral");
  ui._costumeName =
      Text(Widget(costume, "Name", {0.5f, 0}, {700, 80}, {0, 175}), 64, TextAlignment::Center);
  ui._costumeName->color = data.Color("TextDark");

  GameObject& progress = Stretched(costume, "Progress");
  ui._costumeProgressPanel = progress;
  ui._costumeOutline = Picture(Widget(progress, "Outline", {0.5f, 0}, {260, 260}, {0, 270}),
                               "Person", data.Color("TextDark"));
  GameObject& bar = Widget(progress, "Bar", {0.5f, 0}, {560, 48}, {0, 560});
  Picture(bar, "Capsule", data.Color("BarBack"));
  auto& fill = Picture(Stretched(bar, "Fill"), "Capsule", data.Color("Bar"));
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

// The won and lost panels both stretch over the same card and are each handed to the UiManager.
// Continue belongs to the results and not to one of the panels, so one button serves both outcomes
// and asks for the level to be reloaded in either case.
void BuildResults(GameObject& canvas, UiManager& ui) {
  const UiData& data = Screens();
  GameObject& results = Stretched(canvas, "Results");
  ui._results = results.AddComponent<engine::PanelGroup>();
  // Takes the presses that miss the buttons, so none reaches the joystick.
  Backdrop(results, 1);
  GameObject& card = Widget(results, "Card", {0.5f, 0.5f}, {860, 720}, {0, -50});
  Portrait(card, {0.5f, 0.5f}, {860, 720}, {0, -80});
  Picture(card, "Card", data.Color("Panel")).shadow = 14;
  card.AddComponent<PopIn>().startScale = 0.8f;  // as the results come up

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
  Portrait(next.gameObject(), {0.5f, 1}, {560, 150}, {0, -200});
  next.preferredFocus = true;
  next.AddListener(ui, [] {
    if (GameManager* gm = GameManager::Singleton.get()) gm->ReloadLevel();
  });
}

void BuildUiManager(GameObject& canvas) {
  auto& root = canvas.AddComponent<engine::Canvas>();
  root.referenceResolution = Vec2(1920, 1080);
  // Lets the canvas turn to 1080 x 1920 on portrait screens, the size the portrait placements are
  // worked out for.
  root.followOrientation = true;
  auto& ui = canvas.AddComponent<UiManager>();
  const UiData& data = Screens();
  ui._ratingText = data.ratingTitles;
  ui._costumeIcons = data.costumeIcons;
  ui._hiddenCostumeIcons = data.hiddenCostumeIcons;
  // This order matters: BuildPause reads ui._inGame, which BuildInGame sets. The cutout is created
  // after the screens because it has to cover them.
  BuildInGame(canvas, ui);
  BuildMenu(canvas, ui);
  BuildResults(canvas, ui);
  BuildHeader(canvas, ui);
  BuildPause(canvas, ui);
  BuildSettings(canvas);
  GameObject& cutout = Stretched(canvas, "CutoutClose");
  Picture(cutout, "", Vec4(Vec3(data.Color("Backdrop")), 1));
  // The picture's own alpha is 1 and the group's is 0, so the cover starts out invisible, and
  // raising the group's alpha alone makes it opaque.
  cutout.AddComponent<engine::PanelGroup>().alpha = 0;
  cutout.AddComponent<ScreenFade>();
  cutout.SetActive(false);
  ui._levelResultsCutoutClose = cutout;
}

// The root is passed in ready made, so it gets its RectTransform directly and not through Widget,
// which would create a child. Its 150 x 150 is the size of the outer stars; the middle one's 190
// is in the sizes given to the holder's UiSlots.
void BuildRatingStar(GameObject& star) {
  star.AddComponent<engine::RectTransform>().Place({0.5f, 0.5f}, {150, 150});
  auto& shape = Picture(star, "Star", Screens().Color("Star"));
  shape.outline = 6;
  shape.outlineColor = Vec4(0.86f, 0.55f, 0.05f, 1);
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

// RatingStar is registered ahead of UiManager, whose builder looks it up, so the entry is there
// even if that builder runs at once.
void RegisterScreenPrefabs() {
  engine::PrefabCatalogue::Register("HUD", BuildHud);
  engine::PrefabCatalogue::Register("RatingStar", BuildRatingStar);
  engine::PrefabCatalogue::Register("UiManager", BuildUiManager);
  engine::PrefabCatalogue::Register("AdsManager", BuildAdsManager);
  engine::PrefabCatalogue::Register("EventTracker", BuildEventTracker);
  engine::PrefabCatalogue::Register("SocialAnalytics", BuildSocialAnalytics);
}

}  // namespace game
