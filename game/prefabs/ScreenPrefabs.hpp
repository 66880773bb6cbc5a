// The screens' templates, registered in engine::PrefabCatalogue:
//   "HUD"          the maze viewer's heads-up display (level, rescued
//                  hostages, money, the hint to drag, the joystick);
//   "UiManager"    the level's screens: main menu (child "Play", the daily
//                  "Gift", vibration and privacy settings), header
//                  (level, money), in-game counters (hostages, "Pause"),
//                  hints, the first-level tutorial, results (won with stars,
//                  reward and next skin; lost; "Continue") and the closing
//                  transition, from data/ui/ui.json;
//   "RatingStar"   one star of the results' rating;
//   "AdsManager", "EventTracker", "SocialAnalytics"  the meta-game
//                  controllers (the periodic rewards of the scene, unless
//                  it names them). The store is StorePrefabs'.
#pragma once

namespace game {

void RegisterScreenPrefabs();

}  // namespace game
