// The look of a character: its kind (which sets its build and parts) and
// the names of its colours in data/art.json. The player's skins are looks
// (Art::skins).
#pragma once

#include <string>

namespace game {

enum class CharacterKind { Player, Guard, Hostage, Boss };

// The headgear models a look may wear ("" is none).
inline constexpr const char* kHats[] = {"",          "PlayerCap",    "ChefHat",
                                        "NinjaBand", "RobotAntenna", "PirateHat",
                                        "CowboyHat", "KnightHelmet", "WizardHat"};

// Colour names of data/art.json.
struct CharacterLook {
  CharacterKind kind = CharacterKind::Player;
  // A skin's display name, which is also its player template's name
  // ("Ninja"); "" for the other characters (named by their key).
  std::string name = "Runner";
  std::string body = "Player";
  std::string accent = "PlayerAccent";
  std::string pants = "PlayerPants";
  std::string skin = "Skin";
  // The player's headgear model (one of kHats); "" for none. Skins differ in it as well as in colour.
  std::string hat = "PlayerCap";
  std::string hatColor;  // "" wears the accent colour
  bool backpack = true;
  // Size against the kind's own build (a heavier guard is larger); 0.5..2.
  float scale = 1;
};

}  // namespace game
