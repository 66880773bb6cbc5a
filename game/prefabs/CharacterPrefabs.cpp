#include "game/prefabs/CharacterPrefabs.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "game/data/Art.hpp"
#include "game/data/NpcData.hpp"
#include "game/data/PlayerData.hpp"
#include "game/level/CharacterRig.hpp"
#include "game/models/CharacterModels.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/prefabs/AddonPrefabs.hpp"
#include "game/prefabs/BossAssembly.hpp"
#include "game/prefabs/EffectPrefabs.hpp"
#include "game/prefabs/NpcAssembly.hpp"
#include "game/prefabs/PlayerAssembly.hpp"

namespace game {

namespace {

// The body every character stands in: a capsule on its feet.
constexpr float kBodyRadius = 0.3f;
constexpr float kBodyHeight = 1.6f;

enum class Kind { Look, Player, Guard, Hostage };

// Characters stand in a capsule sized to their look; players, guards and
// hostages carry their tag, layer and controllers, other looks (the boss)
// are bodies only.
void RegisterLook(std::string name, const CharacterLook& look, Kind kind) {
  engine::PrefabCatalogue::Register(name, [name, look, kind](engine::GameObject& root) {
    CharacterRig::Build(root, look);
    if (kind == Kind::Look) return;
    if (kind == Kind::Player) {
      AssemblePlayer(root, DefaultPlayerData());
      return;
    }
    root.SetTag("NPC");
    root.SetLayer(kNpcLayer);
    const float height = kBodyHeight * look.scale;
    root.AddComponent<engine::CapsuleCollider>(kBodyRadius * look.scale, height, 1,
                                               engine::Vec3(0, 0.5f * height, 0));
    if (kind == Kind::Hostage)
      AssembleHostage(root, name, DefaultNpcData());
    else
      AssembleGuard(root, name, DefaultNpcData());
  });
}

// Every look of a guard's kind is a guard ("Guard", "Brute", "Sentry"...).
Kind KindOf(const CharacterLook& look) {
  switch (look.kind) {
    case CharacterKind::Guard:
      return Kind::Guard;
    case CharacterKind::Hostage:
      return Kind::Hostage;
    case CharacterKind::Player:
    case CharacterKind::Boss:
      break;
  }
  return Kind::Look;
}

}  // namespace

void RegisterCharacterPrefabs() {
  RegisterCharacterModels();
  const Art& art = Art::Get();
  // The player's effects and power-up add-ons, which its templates carry.
  RegisterEffectPrefabs();
  RegisterAddonPrefabs();
  PreparePlayerAssembly(DefaultPlayerData());
  PrepareNpcAssembly(DefaultNpcData());
  RegisterLook("Player", art.Skin(0), Kind::Player);
  for (int i = 0; i < int(art.skins().size()); ++i)
    RegisterLook(PlayerSkinPrefab(i), art.Skin(i), Kind::Player);
  for (const auto& [name, look] : art.characters()) RegisterLook(name, look, KindOf(look));
  // The boss's arena, the exit rooms' add-on on boss levels.
  RegisterBossPrefabs();
}

}  // namespace game
