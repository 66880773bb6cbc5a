/*
 * Registers one pickup template per name in PickupNames(), under two catalogue keys that share the
 * same build function. The models are registered first, and BuildPickup then picks an item's model
 * and material by the pickup's name.
 */
#include "game/prefabs/PickupPrefabs.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/data/Art.hpp"
#include "game/level/Hover.hpp"
#include "game/models/PickupModels.hpp"
#include "game/prefabs/PrefabParts.hpp"

namespace game {

namespace {

void BuildPickup(engine::GameObject& root, const std::string& name, float phase) {
  const Art& art = Art::Get();
  ModelChild(root, "Ring", "PickupRing", {art.Material("PickupGlow", "glow")}, {0, 0.02f, 0});
  // "Phantom" alone takes the glass shading and the "Eyes" material; the other names use
  // "GuardAccent".
  const bool glass = name == "Phantom";
  engine::GameObject& item = ModelChild(
      root, "Item", "Pickup" + name,
      {art.Material(name, glass ? "glass" : ""), art.Material(glass ? "Eyes" : "GuardAccent")},
      {0, 0.42f, 0});
  item.AddComponent<Hover>().phase = phase;
  Child(root, "Shadow").AddComponent<engine::MeshRenderer>().blobShadowRadius = 0.18f;
  root.SetTag("PowerUp");
  // The trigger sits on the root at the item's height, so it stays still while the item hovers.
  root.AddComponent<engine::SphereCollider>(0.45f, engine::Vec3(0, 0.42f, 0), true);
}

}  // namespace

void RegisterPickupPrefabs() {
  RegisterPickupModels();
  const auto& names = PickupNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Index 0 starts at 0, index 1 at 0.37 and index 2 at 0.74.
    const float phase = 0.37f * float(i);  // seconds
    auto build = [name = names[i], phase](engine::GameObject& root) {
      BuildPickup(root, name, phase);
    };
    // The level places a pickup by its power-up's own name.
    engine::PrefabCatalogue::Register("Pickup" + names[i], build);
    engine::PrefabCatalogue::Register(names[i], build);
  }
}

}  // namespace game
