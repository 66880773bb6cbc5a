// The look of a character: its kind (which sets its build and parts) and
// the names of its colours in data/art.json. The player's skins are looks
// (Art::skins).
#pragma once

#include <string>

namespace game {

enum class CharacterKind { Player, Guard, Hostage, Boss };

// Colour names of data/art.json.
struct CharacterLook {
  CharacterKind kind = CharacterKind::Player;
  std::string body = "Player";
  std::string accent = "PlayerAccent";
  std::string pants = "PlayerPants";
  std::string skin = "Skin";
  // The player's headgear model ("PlayerCap", "ChefHat", "NinjaBand",
  // "RobotAntenna"); "" for none. Skins differ in it as well as in colour.
  std::string hat = "PlayerCap";
  std::string hatColor;  // "" wears the accent colour
  bool backpack = true;
  // Size against the kind's own build (a heavier guard is larger); 0.5..2.
  float scale = 1;
};

}  // namespace game
