// Art: the look of the game from data/art.json: the scene's light, ambient
// and fog, the named colours of the models' materials, the player's skins
// and the other characters' looks. Loaded once and
// validated: a missing or wrong field is one error line naming the file and
// the field.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/RenderWorld.hpp"
#include "game/data/CharacterLook.hpp"

namespace engine {
class DataReader;
}

namespace game {

class Art {
 public:
  engine::Environment environment;

  // Reads and validates `path`; nullopt with `error` set on failure.
  static std::optional<Art> Load(const std::string& path, std::string* error);
  // The game's art (art.json of the asset folder), loaded on first use.
  // Throws the DataError of an unusable file: nothing is drawn from a
  // half-read look.
  static const Art& Get();
  static std::string DefaultPath();

  // The player's looks, one per skin of the store, in store order; the
  // first is the default.
  const std::vector<CharacterLook>& skins() const { return skins_; }
  // The index of the skin of display name `name`, or -1.
  int FindSkin(std::string_view name) const;
  // Skin `index`, or the first for an index out of range.
  const CharacterLook& Skin(int index) const;
  // The other characters' looks by name ("Guard", "Hostage", "Boss", ...),
  // each with its kind.
  const std::map<std::string, CharacterLook, std::less<>>& characters() const {
    return characters_;
  }

  // The colour `name` (opaque grey, with an error line, when unknown).
  engine::Vec4 Color(std::string_view name) const;
  bool HasColor(std::string_view name) const { return colors_.count(name) != 0; }
  // A shared material of that colour; `variant` changes the look:
  // "glass" is see-through, "glow" gives off its own light, "unlit" ignores light.
  engine::MaterialRef Material(std::string_view name, std::string_view variant = {}) const;

 private:
  // Reads and validates `path`; throws DataError.
  static Art Read(const std::string& path);
  // A look of 'skins' or 'characters': known colour names and headgear.
  CharacterLook ReadLook(const engine::DataReader& item) const;

  std::map<std::string, engine::Vec4, std::less<>> colors_;
  std::vector<CharacterLook> skins_{CharacterLook{}};
  std::map<std::string, CharacterLook, std::less<>> characters_;
  mutable std::map<std::string, engine::MaterialRef, std::less<>> materials_;
};

}  // namespace game
