#include "game/prefabs/CharacterPrefabs.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "game/data/Art.hpp"
#include "game/level/CharacterRig.hpp"
#include "game/models/CharacterModels.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/player/PlayerController.hpp"

namespace game {

namespace {

// The body every character stands in: a capsule on its feet.
constexpr float kBodyRadius = 0.3f;
constexpr float kBodyHeight = 1.6f;

enum class Kind { Look, Player, Guard, Hostage };

void RegisterLook(std::string name, const CharacterLook& look, Kind kind = Kind::Look) {
  engine::PrefabCatalogue::Register(std::move(name), [look, kind](engine::GameObject& root) {
    CharacterRig::Build(root, look);
    if (kind == Kind::Look) return;
    root.SetTag(kind == Kind::Player ? "Player" : "NPC");
    root.SetLayer(kind == Kind::Player ? kPlayerLayer : kNpcLayer);
    root.AddComponent<engine::CapsuleCollider>(kBodyRadius, kBodyHeight, 1,
                                               engine::Vec3(0, 0.5f * kBodyHeight, 0));
    if (kind == Kind::Player) root.AddComponent<PlayerController>();
    if (kind == Kind::Hostage) root.AddComponent<HostageMovementController>();
  });
}

Kind KindOf(const std::string& name) {
  if (name == "Guard") return Kind::Guard;
  if (name == "Hostage") return Kind::Hostage;
  return Kind::Look;
}

}  // namespace

std::string PlayerSkinPrefab(int index) {
  if (index < 0 || index >= int(Art::Get().skins().size())) index = 0;
  return "PlayerSkin" + std::to_string(index);
}

void RegisterCharacterPrefabs() {
  RegisterCharacterModels();
  const Art& art = Art::Get();
  RegisterLook("Player", art.Skin(0), Kind::Player);
  for (int i = 0; i < int(art.skins().size()); ++i)
    RegisterLook(PlayerSkinPrefab(i), art.Skin(i), Kind::Player);
  for (const auto& [name, look] : art.characters()) RegisterLook(name, look, KindOf(name));
}

}  // namespace game
