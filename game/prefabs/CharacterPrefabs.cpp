#include "game/prefabs/CharacterPrefabs.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "game/data/Art.hpp"
#include "game/level/CharacterRig.hpp"
#include "game/models/CharacterModels.hpp"

namespace game {

namespace {

void RegisterLook(std::string name, const CharacterLook& look) {
  engine::PrefabCatalogue::Register(
      std::move(name), [look](engine::GameObject& root) { CharacterRig::Build(root, look); });
}

}  // namespace

std::string PlayerSkinPrefab(int index) {
  if (index < 0 || index >= int(Art::Get().skins().size())) index = 0;
  return "PlayerSkin" + std::to_string(index);
}

void RegisterCharacterPrefabs() {
  RegisterCharacterModels();
  const Art& art = Art::Get();
  RegisterLook("Player", art.Skin(0));
  for (int i = 0; i < int(art.skins().size()); ++i) RegisterLook(PlayerSkinPrefab(i), art.Skin(i));
  for (const auto& [name, look] : art.characters()) RegisterLook(name, look);
}

}  // namespace game
