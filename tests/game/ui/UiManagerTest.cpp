// The level's screens as the "UiManager" template builds them, driven
// through the frame loop: start-up, the counters, the hints, the results
// sequence's timings, the tutorial, and the buttons with a GameManager in
// the scene.
#include "game/ui/UiManager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/LocalTime.hpp"
#include "engine/platform/SettingsStore.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OnScreenJoystick.hpp"
#include "engine/ui/PanelGroup.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/prefabs/ScreenPrefabs.hpp"
#include "game/scenes/Placement.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/MemorySystem.hpp"
#include "game/session/PlayerSettings.hpp"
#include "game/ui/PeriodicReward.hpp"
#include "game/ui/SettingsScreen.hpp"
#include "game/ui/Tutorial.hpp"
#include "game/ui/UiEvents.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::GameObject;
using game::GameManager;
using game::UiManager;

// The length of one frame in seconds. Until uses half of it as its tolerance.
constexpr float kStep = 1.0f / 60.0f;

// The screens, and (optionally) a session controller with one level and
// the screens as its interface. Time is counted from the first frame.
struct Screens {
  // With no session the screens run alone, and a test calls Init and ShowResults itself. With one,
  // payments and saves can be checked through gm().
  explicit Screens(bool withSession = true)
      : fixture([this, withSession](engine::Scene& scene) {
          // The templates have to be registered before Place can build one by name.
          game::RegisterScreenPrefabs();
          ui = game::Place(scene, "UiManager", engine::Vec3(0)).GetComponent<UiManager>();
          if (!withSession) return;
          // One LevelSettings object serves both lists, because they share the same pointer. The
          // manager gets its screens by direct assignment, after its designer values.
          auto& gm = scene.CreateObject("GameManager").AddComponent<GameManager>();
          game::SessionData d;
          d.levelSettings = {std::make_shared<game::LevelSettings>()};
          d.levelTemplateSettings = d.levelSettings;
          gm.SetDesignerValues(d);
          gm._uiManager = *ui;
        }) {
    // The input source can be set only in the constructor's body, since the scene is built before
    // the input member exists. BeginFrame is hooked into the loop so that scripted touches and
    // keys advance one step a frame. The single frame at the end lets the scene start up before a
    // test reads it.
    engine::Input::SetSource(&input);
    fixture.loop.onInput = [] { engine::Input::BeginFrame(); };
    fixture.Frames(1);
  }
  // Runs before the members are destroyed, so the engine drops its pointer to the scripted input
  // while that object is still alive.
  ~Screens() { engine::Input::Reset(); }

  // Runs frames until `t` seconds after `from`.
  void Until(float from, float t) {
    while (engine::Time::time() < from + t - kStep / 2) fixture.Frames(1);
  }
  // The path starts below the UiManager's own transform, so "MainMenu/Play" is a child of the
  // screens and not of the scene's root.
  GameObject& Child(const char* path) {
    engine::Transform* t = ui->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  }
  // An empty or destroyed reference counts as off, and so does an object that is active itself
  // under an inactive parent. Tests that mean the object's own flag use activeSelf instead.
  bool On(const engine::Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
  // Stars are counted as children of the holder, so a star counts from the moment it is added,
  // whatever its scale or colour.
  int Stars() { return int(ui->_ratingStarsHolder->transform().children().size()); }
  GameManager* gm() { return GameManager::Singleton.get(); }

  // Declared first because its nullptr initializer would otherwise run after the builder and wipe
  // the pointer the builder had just stored.
  UiManager* ui = nullptr;  // set by the scene's builder, so before the fixture
  hexcape::testing::SceneFixture fixture;
  engine::ScriptedInput input;
};

// Level 7 is there beside 2 to show that the tutorial depends on level one itself and not on a
// change from the level before.
TEST(UiManager, InitShowsTheCountersAndTheMenuAndHidesTheTutorialAfterLevelOne) {
  for (int level : {1, 2, 7}) {
    SCOPED_TRACE(level);
    Screens s(false);
    UiManager& ui = *s.ui;
    ui.Init(120, 3, level, 5);
    EXPECT_EQ(ui._moneyAmount->text, "120");
    EXPECT_EQ(ui._npcAmount->text, "0/5");
    EXPECT_EQ(ui._levelDisplay->text, "Lv. " + std::to_string(level));
    // The three main panels are told apart by alpha, while the smaller panels inside them are
    // switched off as objects.
    EXPECT_EQ(ui._mainMenu->alpha, 1);
    EXPECT_EQ(ui._inGame->alpha, 0);
    EXPECT_EQ(ui._results->alpha, 0);
    for (const auto* panel :
         {&ui._levelFailPanel, &ui._levelCompletePanel, &ui._ratingsPanel, &ui._costumePanel,
          &ui._costumeProgressPanel, &ui._costumeUnlockedPanel})
      EXPECT_FALSE((*panel)->activeSelf());
    EXPECT_EQ(ui._tutorial->gameObject().activeSelf(), level == 1);
    // The same object answers under both singletons, so code that knows just the counter reaches
    // these screens.
    EXPECT_EQ(UiManager::uiManagerSingleton.get(), &ui);
    EXPECT_EQ(game::NpcCounter::counterSingleton.get(), &ui);
  }
}

// The in-game panel turns opaque at once, but its object is switched on a tenth of a second later.
// The menu goes the other way: its object stays active and is hidden by alpha, with touches and
// interaction turned off so that it can't take a press.
TEST(UiManager, StartGameShowsTheCountersAfterATenthOfASecondAndHidesTheMenu) {
  Screens s(false);
  s.ui->Init(0, 0, 1, 2);
  const float t0 = engine::Time::time();
  s.ui->StartGame();
  GameObject& inGame = s.ui->_inGame->gameObject();
  EXPECT_FALSE(inGame.activeSelf());
  EXPECT_EQ(s.ui->_inGame->alpha, 1);
  EXPECT_EQ(s.ui->_mainMenu->alpha, 0);
  EXPECT_FALSE(s.ui->_mainMenu->blocksTouches);
  EXPECT_FALSE(s.ui->_mainMenu->interactable);
  EXPECT_TRUE(s.ui->_mainMenu->gameObject().activeSelf());
  // With frames of 1/60 s this stops at frame 5, at 0.083 s. The next call stops at frame 7, at
  // 0.117 s, so the two checks lie on either side of the 0.1 s mark.
  s.Until(t0, 0.09f);
  EXPECT_FALSE(inGame.activeSelf());
  s.Until(t0, 0.11f);
  EXPECT_TRUE(inGame.activeSelf());
}

// The hints start when the rescued count reaches the total: 2 of 3 shows nothing, 3 of 3 starts
// the sequence. The sample times sit just beside the changes at 1 s and 2 s, where one panel
// replaces the other and then both are gone.
TEST(UiManager, TheLastHostageShowsTheRescuedHintThenTheExitHintForASecondEach) {
  Screens s(false);
  s.ui->Init(0, 0, 1, 3);
  s.ui->SetNPCAmount(2, 3);
  EXPECT_EQ(s.ui->_npcAmount->text, "2/3");
  EXPECT_FALSE(s.On(s.ui->_hostagesRescuedPanel));
  const float t0 = engine::Time::time();
  s.ui->SetNPCAmount(3, 3);
  EXPECT_EQ(s.ui->_npcAmount->text, "3/3");
  struct Case {
    float t;
    bool rescued, exit;
  };
  for (const Case& c : {Case{0.5f, true, false},
                        {1.05f, false, true},
                        {1.95f, false, true},
                        {2.05f, false, false}}) {
    s.Until(t0, c.t);
    EXPECT_EQ(s.ui->_hostagesRescuedPanel->activeSelf(), c.rescued) << c.t;
    EXPECT_EQ(s.ui->_getToTgeExitPanel->activeSelf(), c.exit) << c.t;
  }
}

// The whole winning sequence on one clock, counted from ShowResults: the ratings panel at 1 s, a
// star each at about 1.5, 1.75 and 2 s, the title at about 2.25 s, the reward count from 3 s, the
// payment at 4 s and the costume panel at 5 s. Each row samples close to one of these marks, so a
// changed delay fails at its own row.
TEST(UiManager, AWonLevelAddsStarsShowsTheTitleCountsAndPaysTheRewardOnTime) {
  Screens s;
  // The label starts at 40 while the session's record starts at 0. The two are separate figures,
  // so after a reward of 100 the label reads 140 and the record 100.
  s.ui->Init(40, 0, 1, 3);
  s.ui->StartGame();
  const float t0 = engine::Time::time();
  s.ui->ShowResults(true, 100, 3, 50, 1, "Ninja");
  EXPECT_TRUE(s.On(s.ui->_levelCompletePanel));
  EXPECT_FALSE(s.ui->_levelFailPanel->activeSelf());
  EXPECT_FALSE(s.ui->_ratingTitle->gameObject().activeSelf());
  // The title's text is already set while its object is still hidden; later only the object is
  // switched on.
  EXPECT_EQ(s.ui->_ratingTitle->text, "Perfect!");
  int starsShown = 0, coinSteps = 0;
  // The subscriptions are made after ShowResults, which loses nothing, since the first star comes
  // more than a second later.
  auto stars = game::UiEvents::StarShown.Subscribe([&] { ++starsShown; });
  auto coins = game::UiEvents::CoinCounted.Subscribe([&] { ++coinSteps; });
  struct Case {
    float t;
    int stars;
    bool ratings, title, costume;
    int money;
  };
  for (const Case& c : {Case{0.95f, 0, false, false, false, 0},
                        {1.05f, 0, true, false, false, 0},
                        {1.55f, 1, true, false, false, 0},
                        {1.8f, 2, true, false, false, 0},
                        {2.05f, 3, true, false, false, 0},
                        {2.3f, 3, true, true, false, 0},
                        {2.95f, 3, true, true, false, 0},
                        {3.1f, 3, true, true, false, 0},
                        {3.95f, 3, true, true, false, 0},
                        {4.05f, 3, true, true, false, 100},
                        {5.05f, 3, false, true, true, 100}}) {
    s.Until(t0, c.t);
    SCOPED_TRACE(c.t);
    EXPECT_EQ(s.Stars(), c.stars);
    EXPECT_EQ(starsShown, c.stars) << "one event per star";
    // The rows at 2.95 s and 3.1 s look the same in the table; they differ in this check, with no
    // coin step at the first and at least one at the second.
    EXPECT_EQ(coinSteps > 0, c.t > 3) << "the reward counts from 3 s";
    EXPECT_EQ(s.ui->_ratingsPanel->activeSelf(), c.ratings);
    EXPECT_EQ(s.ui->_ratingTitle->gameObject().activeSelf(), c.title);
    EXPECT_EQ(s.ui->_costumePanel->activeSelf(), c.costume);
    EXPECT_EQ(s.gm()->data.money, c.money);
  }
  // The reward counted from 3 s; the money label counted the payment up.
  EXPECT_EQ(s.ui->_levelRewardAmount->text, "100");
  // The reward label counts for a second, about 60 frames, so 30 steps leave room for frames in
  // which the shown whole number stays the same.
  EXPECT_GE(coinSteps, 30) << "a step for each new amount shown, about one a frame";
  // The money label starts counting at the payment, at 4 s, and gets a little over a second to
  // reach its final figure.
  s.Until(t0, 5.2f);
  EXPECT_EQ(s.ui->_moneyAmount->text, "140");
  EXPECT_EQ(game::MemorySystem::LoadFile()->money, 100) << "the payment is saved";
}

// Continue has to pay a reward that is still pending, and the payment planned for 4 s must then
// not come on top of it. Both the session and the saved record are read, since a second payment
// could appear in either.
TEST(UiManager, ContinuingBeforeTheRewardIsPaidPaysItOnce) {
  Screens s;
  s.ui->Init(0, 0, 1, 1);
  // Both halves of a start are called by hand here; the Play button does the two together.
  s.ui->StartGame();
  s.gm()->StartGame();
  s.gm()->OnEndGame(true);  // no level controller: rating 3
  s.fixture.Seconds(0.1f);
  s.ui->ShowResults(true, 100, 3, 0, 0, "Runner");
  // At 1.5 s the stars are still coming in, well before the payment. The 3 s further down bring
  // the total to 4.5 s, past the time at which the old sequence would have paid.
  s.fixture.Seconds(1.5f);
  s.Child("Results/Continue").GetComponent<engine::Button>()->Press();
  EXPECT_EQ(s.gm()->data.money, 100);
  EXPECT_EQ(game::MemorySystem::LoadFile()->money, 100);
  s.fixture.Seconds(3);  // past the reload and the 4 s mark of the old results
  EXPECT_EQ(game::MemorySystem::LoadFile()->money, 100) << "paid once";
}

// The bounds are strict but loose: the label has to be between 0 and 100 halfway through, whatever
// curve or rounding the count uses. It runs with no session, so the count doesn't depend on a
// payment.
TEST(UiManager, TheRewardLabelIsStillCountingHalfwayThroughItsSecond) {
  Screens s(false);
  s.ui->Init(0, 0, 1, 1);
  const float t0 = engine::Time::time();
  s.ui->ShowResults(true, 100, 3, 0, 0, "Runner");
  s.Until(t0, 2.95f);
  EXPECT_EQ(s.ui->_levelRewardAmount->text, "0");
  s.Until(t0, 3.5f);
  const int halfway = std::stoi(s.ui->_levelRewardAmount->text);
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 100);
}

// The title keeps its place at about 2.25 s even with no stars before it, the same time as after
// three stars. It is still off at 2.2 s and on at 2.3 s.
TEST(UiManager, RatingZeroAddsNoStarButStillShowsItsTitle) {
  Screens s(false);
  s.ui->Init(0, 0, 1, 4);
  const float t0 = engine::Time::time();
  s.ui->ShowResults(true, 25, 0, 10, 1, "Ninja");
  s.Until(t0, 2.2f);
  EXPECT_EQ(s.Stars(), 0);
  EXPECT_FALSE(s.ui->_ratingTitle->gameObject().activeSelf());
  s.Until(t0, 2.3f);
  EXPECT_TRUE(s.ui->_ratingTitle->gameObject().activeSelf());
  EXPECT_EQ(s.ui->_ratingTitle->text, "Try again");
}

// The lost panel is chosen at once, but the swap from the in-game panel to the results waits a
// second, as the samples at 0.95 s and 1.05 s show.
TEST(UiManager, ALostLevelShowsOnlyTheLostPanelAndPaysNothing) {
  Screens s;
  s.ui->Init(40, 0, 1, 3);
  s.ui->StartGame();
  const float t0 = engine::Time::time();
  s.ui->ShowResults(false, 25, 0, 30, 1, "Ninja");
  EXPECT_TRUE(s.ui->_levelFailPanel->activeSelf());
  EXPECT_FALSE(s.ui->_levelCompletePanel->activeSelf());
  s.Until(t0, 0.95f);
  EXPECT_EQ(s.ui->_inGame->alpha, 1);
  EXPECT_EQ(s.ui->_results->alpha, 0);
  s.Until(t0, 1.05f);
  EXPECT_EQ(s.ui->_inGame->alpha, 0);
  EXPECT_FALSE(s.ui->_inGame->interactable);
  EXPECT_EQ(s.ui->_results->alpha, 1);
  s.Until(t0, 1.2f);
  EXPECT_TRUE(s.ui->_results->gameObject().activeSelf());
  // Six seconds is past each mark of the winning sequence, including the payment at 4 s and the
  // costume panel at 5 s, so anything started by mistake would have shown by now.
  s.Until(t0, 6);
  EXPECT_EQ(s.gm()->data.money, 0);
  EXPECT_EQ(s.ui->_moneyAmount->text, "40");
  EXPECT_FALSE(s.ui->_ratingsPanel->activeSelf());
  EXPECT_FALSE(s.ui->_costumePanel->activeSelf());
  EXPECT_EQ(s.Stars(), 0);
}

// The text drops the fraction while the bar keeps it: 37.5 shows "37%" with the bar at 0.375. The
// case 99.9 guards the edge, since rounding would show "100%" for a costume that is still locked.
TEST(UiManager, TheSkinPanelCountsTheWholePercentFillsTheBarAndShowsUnlockedOnlyAtOneHundred) {
  struct Case {
    float progress;
    const char* shown;
    bool unlocked;
  };
  for (const Case& c : {Case{37.5f, "37%", false}, {100, "100%", true}, {99.9f, "99%", false}}) {
    SCOPED_TRACE(c.shown);
    Screens s(false);
    s.ui->Init(0, 0, 1, 1);
    const float t0 = engine::Time::time();
    s.ui->ShowResults(true, 100, 3, c.progress, 2, "Chef");
    // The panel has just opened and the bar must still be short of its end. By 6.6 s the count is
    // over, and just one of the progress and unlocked panels may be active.
    s.Until(t0, 5.05f);
    EXPECT_EQ(s.ui->_costumeName->text, "Chef");
    // The index 2 passed to ShowResults picks from two lists, the costume's icon and its hidden
    // form for the outline. The colours stand in for the pictures in this comparison.
    EXPECT_EQ(s.ui->_costumeUnlockedIcon->color, s.ui->_costumeIcons[2].color);
    EXPECT_EQ(s.ui->_costumeOutline->color, s.ui->_hiddenCostumeIcons[2].color);
    EXPECT_LT(s.ui->_costumeProgressBar->fillAmount(), c.progress / 100);
    s.Until(t0, 6.6f);
    EXPECT_EQ(s.ui->_costumeProgress->text, c.shown);
    EXPECT_NEAR(s.ui->_costumeProgressBar->fillAmount(), c.progress / 100, 1e-5f);
    EXPECT_EQ(s.ui->_costumeUnlockedPanel->activeSelf(), c.unlocked);
    EXPECT_EQ(s.ui->_costumeProgressPanel->activeSelf(), !c.unlocked);
  }
}

// The second amount arrives at 0.3 s, in the middle of the first count. The target has to be 100 +
// 50 + 25 = 175, not the number then on the label plus 25. A negative amount counts down in the
// same way, to 100, and each wait leaves more than a second after the last call.
TEST(UiManager, MoneyAddedWhileTheLabelCountsAddsUp) {
  Screens s(false);
  s.ui->Init(100, 0, 1, 1);
  const float t0 = engine::Time::time();
  s.ui->SetMoney(50);
  s.Until(t0, 0.3f);
  s.ui->SetMoney(25);
  s.Until(t0, 1.5f);
  EXPECT_EQ(s.ui->_moneyAmount->text, "175");
  s.ui->SetMoney(-75);
  s.Until(t0, 2.6f);
  EXPECT_EQ(s.ui->_moneyAmount->text, "100");
}

// Two conditions are tried one at a time, a touch without play and play without a touch, and
// neither may start the fade. Only the two together do.
TEST(UiManager, TheTutorialFadesAtTheFirstTouchOnceItIsPlayed) {
  Screens s;
  GameObject& hint = s.ui->_tutorial->gameObject();
  s.input.PointerDown({100, 100}).Wait().PointerUp();
  s.fixture.Frames(30);
  EXPECT_FALSE(hint.GetComponent<game::Tutorial>()->_isFading) << "a touch in the menu";
  EXPECT_EQ(s.ui->_tutorial->alpha, 1);
  s.Child("MainMenu/Play").GetComponent<engine::Button>()->Press();
  s.fixture.Frames(10);
  EXPECT_EQ(s.ui->_tutorial->alpha, 1) << "play without a touch";
  s.input.PointerDown({100, 100}).Wait().PointerUp();
  s.fixture.Frames(2);
  // The clock starts two frames after the touch was scripted, so the checks are set wide: partly
  // faded at 0.7 s, and the object switched off by 1.6 s.
  const float t0 = engine::Time::time();
  EXPECT_TRUE(hint.GetComponent<game::Tutorial>()->_isFading);
  s.Until(t0, 0.7f);
  EXPECT_GT(s.ui->_tutorial->alpha, 0);
  EXPECT_LT(s.ui->_tutorial->alpha, 1);
  EXPECT_TRUE(hint.activeSelf());
  s.Until(t0, 1.6f);
  EXPECT_FALSE(hint.activeSelf());
}

// These presses go through the screen position and not through Button::Press, so they also test
// what lies under the pointer. A press that reached Continue would start the closing transition,
// which is why that object is checked to be off.
TEST(UiManager, AClickOnPlayStartsTheLevelAndTheHiddenResultsTakeNoPress) {
  Screens s;
  s.input.Screen({1920, 1080});
  // The continue button's spot: the results are transparent, so nothing happens.
  s.input.Wait().Click({960, 1080 - 40 - 68});
  s.fixture.Frames(3);
  EXPECT_FALSE(s.gm()->isPlaying);
  EXPECT_FALSE(s.ui->_levelResultsCutoutClose->activeSelf());
  // 0.68 of 1080 is 734.4, the height at which Play is found on this screen.
  s.input.Click({960, 0.68f * 1080});
  s.fixture.Frames(2);
  EXPECT_TRUE(s.gm()->isPlaying);
  EXPECT_EQ(s.ui->_mainMenu->alpha, 0);
}

TEST(UiManager, TheMenusGiftPaysOnceWhenReadyAndThenWaits) {
  // The first level of a new game has ended: the gift is ready at this load.
  engine::SettingsStore::Shared().Set("DailyGift", engine::LocalTime::Now().ToString() + "N");
  Screens s;
  s.ui->Init(0, 0, 2, 1);
  auto rewards = s.fixture.scene().FindObjectsOfType<game::PeriodicReward>();
  // Stops the test here if the count is wrong, since the next lines index the first element.
  ASSERT_EQ(rewards.size(), 1u);
  rewards[0]->Init(false);
  EXPECT_TRUE(rewards[0]->isRewardReady());
  // The mark follows the gift's state during a frame, while the button's own interactable flag
  // drops within the press. That is why a frame runs before each check of the mark and none before
  // the flag is read.
  s.fixture.Frames(1);
  GameObject& mark = s.Child("MainMenu/Gift/New");
  EXPECT_TRUE(mark.activeSelf()) << "the \"N\" mark while the gift is ready";
  engine::Button& gift = *s.Child("MainMenu/Gift").GetComponent<engine::Button>();
  EXPECT_TRUE(gift.Press());
  EXPECT_EQ(s.gm()->data.money, 100);
  EXPECT_FALSE(gift.interactable) << "claimed: the wait starts again";
  s.fixture.Frames(1);
  EXPECT_FALSE(mark.activeSelf());
  EXPECT_FALSE(gift.Press());
  EXPECT_EQ(s.gm()->data.money, 100);
}

// The joystick is read while the pointer is still down, and the pointer is then lifted with two
// frames to spare, so the second drag starts from rest and can't inherit the first one's value.
TEST(UiManager, ADragSteersTheJoystickInPlayButNotOverTheResults) {
  Screens s;
  s.input.Screen({1920, 1080});
  s.Child("MainMenu/Play").GetComponent<engine::Button>()->Press();
  // Ten frames are about 0.17 s, enough for the in-game panel to be switched on after its tenth of
  // a second.
  s.fixture.Frames(10);
  auto drag = [&] {
    s.input.PointerDown({600, 600}).Wait().PointerMove({800, 600}).Wait();
    s.fixture.Frames(3);
    const float x = s.ui->currentJoystick->Horizontal();
    s.input.PointerUp();
    s.fixture.Frames(2);
    return x;
  };
  EXPECT_GT(drag(), 0.5f);
  s.ui->ShowResults(false, 25, 0, 0, 0, "Runner");
  // The lost results replace the in-game panel after a second, so by 1.5 s the same drag has to
  // read exactly zero.
  s.fixture.Seconds(1.5f);
  EXPECT_EQ(drag(), 0.0f);
}

TEST(UiManager, ThePlayPauseAndContinueButtonsDriveTheSession) {
  Screens s;
  // The assertion leaves just this lambda, not the whole test: a missing button is reported and
  // its press is skipped.
  auto press = [&](const char* path) {
    engine::Button* b = s.Child(path).GetComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << path;
    EXPECT_TRUE(b->Press()) << path;
  };
  press("MainMenu/Play");
  EXPECT_TRUE(s.gm()->isPlaying);
  EXPECT_EQ(s.ui->_mainMenu->alpha, 0);
  EXPECT_EQ(s.ui->_inGame->alpha, 1);
  press("InGame/Pause");
  EXPECT_FALSE(s.gm()->isPlaying);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(s.Child("Paused").activeSelf());
  press("Paused/Card/Resume");
  EXPECT_TRUE(s.gm()->isPlaying);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(s.Child("Paused").activeSelf());

  // A Ref turns false once its object is destroyed, which a plain pointer can't show. It is taken
  // before the press so that the reload can be seen.
  const engine::Ref<UiManager> before = *s.ui;
  // Press acts on the button directly, so the results needn't be showing. The progression is saved
  // at the press itself, and the scene is replaced between 1.0 s and 1.2 s later.
  press("Results/Continue");
  EXPECT_TRUE(s.ui->_levelResultsCutoutClose->activeSelf()) << "the closing transition";
  EXPECT_TRUE(game::MemorySystem::LoadFile().has_value()) << "the progression is saved";
  s.fixture.Seconds(1.0f);
  EXPECT_TRUE(before);
  s.fixture.Seconds(0.2f);
  EXPECT_FALSE(before) << "the scene reloaded";
  EXPECT_TRUE(UiManager::uiManagerSingleton);
}

// The settings screen sits on the same object as the UiManager and opens on the very event counted
// here, so one press gives both a count and an open panel. For the store the test checks just the
// request.
TEST(UiManager, TheMenusStoreAndSettingsButtonsAskForTheirScreens) {
  Screens s;
  int store = 0, settings = 0;
  auto a = game::UiEvents::OpenStore.Subscribe([&] { ++store; });
  auto b = game::UiEvents::OpenSettings.Subscribe([&] { ++settings; });
  EXPECT_TRUE(s.Child("MainMenu/Store").GetComponent<engine::Button>()->Press());
  EXPECT_EQ(store, 1);
  EXPECT_TRUE(s.Child("MainMenu/Settings").GetComponent<engine::Button>()->Press());
  EXPECT_EQ(settings, 1);
  EXPECT_TRUE(s.ui->GetComponent<game::SettingsScreen>()->isOpen());
  EXPECT_TRUE(s.Child("Settings/Card/Done").GetComponent<engine::Button>()->Press());
  EXPECT_FALSE(s.ui->GetComponent<game::SettingsScreen>()->isOpen());
}

// Not one pointer event is used, so each step depends on where the focus stands after the panel
// before it opened or closed. A changed order of buttons on the pause card or in the settings
// breaks the steps that follow.
TEST(UiManager, TheLevelIsStartedPausedAndLeftFromTheKeyboardAlone) {
  Screens s;
  auto tap = [&](engine::Key key, int frames = 2) {  // a player's keys are frames apart
    s.input.Tap(key);
    s.fixture.Frames(frames);
  };
  // Twelve frames, not two, so that the in-game panel is switched on before the next key.
  tap(engine::Key::Enter, 12);  // the focus starts on Play
  ASSERT_TRUE(s.gm()->isPlaying);
  tap(engine::Key::Up);
  EXPECT_TRUE(s.gm()->isPlaying) << "in play the arrows steer, nothing takes the focus";
  tap(engine::Key::P);
  EXPECT_FALSE(s.gm()->isPlaying);
  ASSERT_TRUE(s.Child("Paused").activeSelf());
  tap(engine::Key::Space);  // Resume has the focus
  EXPECT_TRUE(s.gm()->isPlaying);
  EXPECT_FALSE(s.Child("Paused").activeSelf());

  tap(engine::Key::P);  // the ring shows on Resume at once
  tap(engine::Key::Down);
  tap(engine::Key::Enter);  // Settings
  auto* settings = s.ui->GetComponent<game::SettingsScreen>();
  ASSERT_TRUE(settings->isOpen());
  EXPECT_FALSE(s.gm()->isPlaying) << "still paused under the settings";
  // Nine steps bring the focus to Done, so this number has to be checked again when a row is added
  // to the settings or taken away.
  for (int i = 0; i < 9; ++i) tap(engine::Key::Down);
  tap(engine::Key::Enter);  // Done, at the bottom
  EXPECT_FALSE(settings->isOpen());
  tap(engine::Key::Down);
  tap(engine::Key::Down);
  tap(engine::Key::Enter);  // Main menu
  EXPECT_TRUE(s.On(s.ui->_levelResultsCutoutClose)) << "back to the menu through the reload";
}

// The settings are opened over the pause panel to stack two panels, and each Escape must close
// just the upper one. The third finds none open and starts the closing transition.
TEST(UiManager, TheBackKeyClosesTheSettingsThenThePausePanelAndOnlyThenLeaves) {
  Screens s;
  auto tap = [&](engine::Key key) {
    s.input.Tap(key);
    s.fixture.Frames(2);
  };
  auto* settings = s.ui->GetComponent<game::SettingsScreen>();
  s.Child("MainMenu/Play").GetComponent<engine::Button>()->Press();
  s.fixture.Seconds(0.2f);
  s.Child("InGame/Pause").GetComponent<engine::Button>()->Press();
  s.Child("Paused/Card/Settings").GetComponent<engine::Button>()->Press();
  ASSERT_TRUE(settings->isOpen());
  tap(engine::Key::Escape);
  EXPECT_FALSE(settings->isOpen());
  EXPECT_TRUE(s.Child("Paused").activeSelf()) << "one panel a key";
  EXPECT_FALSE(s.gm()->isPlaying);
  tap(engine::Key::Escape);
  EXPECT_FALSE(s.Child("Paused").activeSelf());
  EXPECT_TRUE(s.gm()->isPlaying);
  EXPECT_FALSE(s.On(s.ui->_levelResultsCutoutClose)) << "the level goes on";
  tap(engine::Key::Escape);
  EXPECT_TRUE(s.On(s.ui->_levelResultsCutoutClose)) << "in play the back key leaves, as before";
}

// The inner block destroys the first set of screens before the second is built, so values seen in
// the second can have come only from what was stored.
TEST(UiManager, SettingsAreStoredAtOnceAndShownAgainAfterAReload) {
  {
    Screens s;
    game::UiEvents::OpenSettings.Invoke();
    auto* settings = s.ui->GetComponent<game::SettingsScreen>();
    ASSERT_TRUE(settings->isOpen());
    EXPECT_EQ(settings->percents[0].value->text, "100%") << "the defaults";
    // Each step is worth 10 percent, so three steps down from 100 give 70. The slider at index 2
    // is the music volume, as the stored value below shows, and index 1 is left alone to prove
    // that it stays at 100.
    for (int i = 0; i < 3; ++i) settings->percents[0].slider->Step(-1);
    settings->percents[2].slider->SetValue(40);
    settings->haptics->gameObject().GetComponent<engine::Button>()->Press();
    settings->reducedMotion->gameObject().GetComponent<engine::Button>()->Press();
    EXPECT_EQ(settings->percents[0].value->text, "70%");
    EXPECT_EQ(game::PlayerSettings::Percent(game::PlayerSettings::kMusicVolume), 40);
    // Haptics go into the session's saved record, while the percentages and reduced motion are
    // read through PlayerSettings, so the two are checked in different places.
    EXPECT_TRUE(s.gm()->data.isHapticsOn);
    EXPECT_TRUE(game::MemorySystem::LoadFile()->isHapticsOn) << "the record is saved";
    EXPECT_TRUE(game::PlayerSettings::ReducedMotion());
    EXPECT_FLOAT_EQ(game::PlayerSettings::ShakeStrength(), 0) << "reduced motion: no shake";
  }
  Screens s;
  auto* settings = s.ui->GetComponent<game::SettingsScreen>();
  game::UiEvents::OpenSettings.Invoke();
  EXPECT_EQ(settings->percents[0].slider->value(), 70);
  EXPECT_EQ(settings->percents[0].value->text, "70%");
  EXPECT_EQ(settings->percents[2].slider->value(), 40);
  EXPECT_EQ(settings->percents[1].slider->value(), 100);
  EXPECT_TRUE(settings->haptics->isOn());
  EXPECT_TRUE(settings->reducedMotion->isOn());
  // The setting outlives the screens, so it is switched off again for tests that run after this
  // one.
  game::PlayerSettings::SetReducedMotion(false);
}

// Every screen on every window shape: the widgets of the top-most panel
// (after its backdrop, with the header) stay on the screen and none of the
// main ones or of the buttons a press can reach overlap.
TEST(UiManager, EveryScreenFitsFromSmallLandscapeTo4KAndPortraitWithoutOverlaps) {
  // Won and Skin come from the same winning call and differ just in when they are sampled, before
  // and after the costume panel opens at 5 s.
  enum class Shown { Menu, Play, Paused, Settings, Won, Skin, Lost };
  const engine::Vec2 sizes[] = {{640, 360},   {1280, 720}, {3840, 2160},
                                {2560, 1080}, {720, 1280}, {1080, 2400}};
  const std::set<std::string> main = {"Level",    "Money", "Hostages", "Pause",   "Play",
                                      "Store",    "Gift",  "Settings", "Title",   "Tagline",
                                      "Tutorial", "Card",  "Ribbon",   "Continue"};
  for (Shown shown : {Shown::Menu, Shown::Play, Shown::Paused, Shown::Settings, Shown::Won,
                      Shown::Skin, Shown::Lost}) {
    Screens s;
    const float t0 = engine::Time::time();
    if (shown == Shown::Settings) game::UiEvents::OpenSettings.Invoke();
    if (shown != Shown::Menu && shown != Shown::Settings) {
      s.Child("MainMenu/Play").GetComponent<engine::Button>()->Press();
      s.fixture.Seconds(0.2f);
    }
    if (shown == Shown::Won || shown == Shown::Skin) s.ui->ShowResults(true, 90, 2, 40, 1, "Ninja");
    if (shown == Shown::Lost) s.ui->ShowResults(false, 25, 0, 0, 0, "Ninja");
    // The clock started before Play's 0.2 s wait, so 2.5 s is about 2.3 s into the results, just
    // after the title appears, and 5.5 s is about 5.3 s in, with the costume panel open.
    s.Until(t0, shown == Shown::Skin ? 5.5f : 2.5f);
    if (shown == Shown::Paused) {  // game time stops here
      // The pause has to come after Until: that loop waits for game time to advance and would not
      // end while time stands still. Plain frames are counted instead.
      s.Child("InGame/Pause").GetComponent<engine::Button>()->Press();
      s.fixture.Frames(30);
    }
    for (engine::Vec2 size : sizes) {
      SCOPED_TRACE(testing::Message()
                   << "screen " << int(shown) << " at " << size.x << "x" << size.y);
      const auto items = s.ui->scene().GetSystem<engine::UiSystem>().DrawList(size);
      // The last Backdrop in the list belongs to the panel drawn on top, so the checks start there
      // and skip what it covers. With no Backdrop the index stays 0 and the whole list is checked.
      std::size_t top = 0;
      for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].object->name() == "Backdrop") top = i;
      std::vector<std::size_t> checked;
      for (std::size_t i = top; i < items.size(); ++i) {
        const engine::UiDrawItem& item = items[i];
        const std::string& name = item.object->name();
        const bool button = item.button && engine::UiSystem::Reachable(items, i);
        if (item.label || button || main.count(name)) {
          const engine::UiRect& r = item.rect;
          // Half a pixel is allowed on each side for rounding in the layout.
          EXPECT_TRUE(r.min.x >= -0.5f && r.min.y >= -0.5f && r.max().x <= size.x + 0.5f &&
                      r.max().y <= size.y + 0.5f)
              << name << " leaves the screen";
        }
        // Main widgets, reachable buttons, and the captions beside them.
        const engine::Transform* parent = item.object->transform().parent();
        // Looks at the direct parent only. A caption inside a button is left out of the overlap
        // check, since it lies on that button by design.
        const bool inButton = parent && parent->gameObject().GetComponent<engine::Button>();
        if (button || ((main.count(name) || name == "Caption") && !inButton)) checked.push_back(i);
      }
      // Without a minimum, an empty or wrongly filtered list would pass the overlap check with
      // nothing compared.
      EXPECT_GE(checked.size(), 4u) << "the screen's widgets are there";
      for (std::size_t a = 0; a < checked.size(); ++a)
        for (std::size_t b = a + 1; b < checked.size(); ++b) {
          const engine::UiDrawItem &p = items[checked[a]], &q = items[checked[b]];
          // Pairs keep the list's order, with p before q, so just one direction is tested: whether
          // q sits inside p.
          if (q.object->transform().IsChildOf(p.object->transform())) continue;  // inside its card
          // A label may lie over a plain panel or another label, but a pair with a button in it is
          // still compared, so text across a button fails.
          if (!p.button && !q.button && (p.label || q.label)) continue;  // text over a panel
          // The corners of the shared area: the larger of the minimums and the smaller of the
          // maximums. If p spans 0 to 100 and q spans 99.5 to 200, they share 0.5, which is within
          // the one pixel allowed. Both directions must exceed that pixel to count as an overlap.
          const engine::Vec2 lo = glm::max(p.rect.min, q.rect.min);
          const engine::Vec2 hi = glm::min(p.rect.max(), q.rect.max());
          EXPECT_FALSE(hi.x - lo.x > 1 && hi.y - lo.y > 1)
              << p.object->name() << " overlaps " << q.object->name();
        }
    }
    // The time scale is shared engine state and not part of Screens, so time is set running again
    // before the next set is built.
    if (shown == Shown::Paused)
      s.Child("Paused/Card/Resume").GetComponent<engine::Button>()->Press();
  }
}

// Each check compares "exactly at rest" with the setting, so it works both ways: with reduced
// motion the scale must be 1, and without it the scale must differ from 1 at the sampled moment.
TEST(UiManager, ReducedMotionStillsThePulsesAndPopsAndShortensTheClosingFade) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced);
    // Set before the screens are built, so that start-up already sees the chosen value.
    game::PlayerSettings::SetReducedMotion(reduced);
    Screens s(false);
    s.ui->Init(0, 0, 1, 1);
    const float t0 = engine::Time::time();
    // A rating of 1 gives a single star at about 1.5 s, so the sample 0.05 s later falls in the
    // middle of its pop with no other star in the way.
    s.ui->ShowResults(true, 100, 1, 0, 0, "Runner");
    s.Until(t0, 1.55f);  // the star has just come in
    ASSERT_EQ(s.Stars(), 1);
    const float star = s.ui->_ratingStarsHolder->transform().children()[0]->localScale().x;
    EXPECT_EQ(star == 1.0f, reduced) << "a star pops in unless motion is reduced";
    s.Until(t0, 3.1f);  // the reward counts
    const float label = s.ui->_levelRewardAmount->transform().localScale().x;
    EXPECT_EQ(label == 1.0f, reduced) << "the counting label pulses unless motion is reduced";
    const float menu = s.Child("MainMenu/Play").transform().localScale().x;
    EXPECT_EQ(menu == 1.0f, reduced) << "Play's gentle pulse";
    s.ui->EndLevelCutout();
    // At 0.4 s the shorter fade has reached full alpha and the normal one has not, which tells the
    // two lengths apart in a single sample.
    s.fixture.Seconds(0.4f);
    const auto* fade = s.ui->_levelResultsCutoutClose->GetComponent<engine::PanelGroup>();
    EXPECT_EQ(fade->alpha == 1.0f, reduced) << "a shorter closing fade";
  }
  game::PlayerSettings::SetReducedMotion(false);
}

}  // namespace
