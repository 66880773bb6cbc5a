/*
 * Decides whether a name from designer data fits the role wanted at that place, and words the
 * error when it does not. Characters are judged by the art data, pickups by the fixed list in
 * PowerUpNames. HasRole and RoleExpectation each switch over the same roles, so a new role needs a
 * case in both.
 */
#include "game/data/TemplateRoles.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "game/data/Art.hpp"

namespace game {

namespace {

bool IsLookOf(std::string_view name, CharacterKind kind) {
  const auto& looks = Art::Get().characters();
  // The kind is tested as well as the name, so a guard's look is refused where a hostage is
  // wanted.
  const auto it = looks.find(name);
  return it != looks.end() && it->second.kind == kind;
}

bool IsPlayer(std::string_view name) {
  // Either the general name "Player" or the name of one particular skin will do.
  return name == "Player" || Art::Get().FindSkin(name) >= 0;
}

}  // namespace

const std::vector<std::string>& PowerUpNames() {
  // Built on the first call and shared from then on, so the returned reference stays valid.
  static const std::vector<std::string> names = {
      "Smasher", "Swiftness", "Farsight", "Shapeshifter", "Chameleon", "Phantom", "SuperSoaker"};
  return names;
}

std::string PlayerSkinPrefab(int index) {
  return Art::Get().Skin(index).name;
}

bool HasRole(std::string_view name, TemplateRole role) {
  switch (role) {
    case TemplateRole::Any:
      return true;
    case TemplateRole::Player:
      return IsPlayer(name);
    case TemplateRole::Hostage:
      return IsLookOf(name, CharacterKind::Hostage);
    case TemplateRole::Guard:
      return IsLookOf(name, CharacterKind::Guard);
    case TemplateRole::PowerUp: {
      const auto& names = PowerUpNames();
      // An exact match: "smasher" is not a power-up.
      return std::find(names.begin(), names.end(), name) != names.end();
    }
  }
  return false;
}

std::string RoleExpectation(TemplateRole role) {
  switch (role) {
    case TemplateRole::Any:
      // Falls to the general text at the end, as any name passes for this role.
      break;
    case TemplateRole::Player:
    {
      std::vector<std::string> names;
      for (const CharacterLook& skin : Art::Get().skins()) names.push_back(skin.name);
      return fmt::format("the name of a player template (Player or a skin's name: {})",
                         fmt::join(names, ", "));
    }
    case TemplateRole::Hostage:
      return "the name of a hostage template (a look of kind Hostage in art.json)";
    case TemplateRole::Guard:
      return "the name of a guard template (a look of kind Guard in art.json)";
    case TemplateRole::PowerUp:
      return fmt::format("a power-up's name (one of {})", fmt::join(PowerUpNames(), ", "));
  }
  return "the name of a registered template";
}

}  // namespace game
