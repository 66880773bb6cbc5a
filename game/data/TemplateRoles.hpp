// What a template named in designer data must be where it is named: a
// player costume, a hostage, a guard or a power-up pickup. Characters get
// their role from their look in data/art.json; pickups are recognised by
// their power-up's name, so only those names place pickups.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class TemplateRole { Any, Player, Hostage, Guard, PowerUp };

// The power-ups' names, in the order of the power-up records.
const std::vector<std::string>& PowerUpNames();
// The template name of skin `index`: its display name in data/art.json ("Ninja";
// the first skin's for an index out of range).
std::string PlayerSkinPrefab(int index);

// `name` may stand where `role` is wanted (any name for TemplateRole::Any).
bool HasRole(std::string_view name, TemplateRole role);
// What a loader's error line says is expected there.
std::string RoleExpectation(TemplateRole role);

}  // namespace game
