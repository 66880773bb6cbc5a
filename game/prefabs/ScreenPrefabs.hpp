// The screens' templates, registered in engine::PrefabCatalogue:
//   "HUD"          the maze viewer's heads-up display (level, rescued
//                  hostages, money, the hint to drag, the joystick);
//   "UiManager"    the level's screens: main menu (children "Play",
//                  "Store", the daily "Gift" with its "N" mark,
//                  "Settings"), header (level, money), in-game counters
//                  (hostages, "Pause"), hints, the first-level tutorial
//                  (a dragging hand), the pause panel ("Paused": resume,
//                  settings, main menu), the settings ("Settings": vibration,
//                  reduced motion, camera shake, volumes, privacy policy),
//                  results (won with stars, reward and next skin; lost;
//                  "Continue") and the closing transition, from
//                  data/ui/ui.json; laid out for landscape and portrait;
//   "RatingStar"   one star of the results' rating;
//   "AdsManager", "EventTracker", "SocialAnalytics"  the meta-game
//                  controllers (the periodic rewards of the scene, unless
//                  it names them). The store is StorePrefabs'.
#pragma once

namespace game {

void RegisterScreenPrefabs();

}  // namespace game
