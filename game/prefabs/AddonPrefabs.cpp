/*
 * Builds the visuals of the three add-ons from shared art materials, add-on models and, for the
 * water gun, a particle effect. RegisterAddonPrefabs registers the models first, then one builder
 * per template name; each builder hangs its parts under the root it is given and keeps no state of
 * its own.
 */
#include "game/prefabs/AddonPrefabs.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Transform.hpp"
#include "game/data/Art.hpp"
#include "game/models/AddonModels.hpp"
#include "game/prefabs/EffectPrefabs.hpp"
#include "game/prefabs/PrefabParts.hpp"

namespace game {

namespace {

using engine::Vec3;

// Where the right hand holds things, in the player's frame.
constexpr Vec3 kRightHand{0.2f, 0.26f, 0.12f};
// The gun is held large, toy-like.
constexpr float kGunScale = 1.5f;

void BuildSmasher(engine::GameObject& root) {
  const Art& art = Art::Get();
  const engine::MaterialList mats = {art.Material("Smasher"), art.Material("PickupGlow")};
  // Both gloves use the same mesh and materials; only the sign of x differs, 0.19 to either side
  // of the body's middle.
  ModelChild(root, "GloveR", "BoxingGlove", mats, {0.19f, 0.36f, 0.2f});
  ModelChild(root, "GloveL", "BoxingGlove", mats, {-0.19f, 0.36f, 0.2f});
}

// The spray is a sibling of the gun, not its child, so the gun's scale does not reach it. The
// muzzle offset is therefore multiplied by kGunScale here: a muzzle 0.2 ahead in the model ends up
// 0.3 ahead of the hand. Change the scale in one place only, the constant.
void BuildSuperSoaker(engine::GameObject& root) {
  const Art& art = Art::Get();
  ModelChild(root, "Gun", "WaterGun",
             {art.Material("SuperSoaker"), art.Material("SkinChefAccent"), art.Material("Eyes")},
             kRightHand)
      .transform()
      .SetLocalScale(Vec3(kGunScale));
  // The jet's cone opens along its local +y: turned to point forward.
  engine::GameObject& spray = Child(root, "Spray", kRightHand + kGunScale * kWaterGunMuzzle);
  spray.transform().SetLocalEulerAngles({90, 0, 0});
  AddEffect(spray, "SoakerSpray");
}

void BuildShapeshifter(engine::GameObject& root) {
  const Art& art = Art::Get();
  ModelChild(root, "Bush", "BushCostume", {art.Material("Plant"), art.Material("Chameleon")},
             Vec3(0));
}

}  // namespace

void RegisterAddonPrefabs() {
  RegisterAddonModels();
  engine::PrefabCatalogue::Register("SmasherAddon", BuildSmasher);
  engine::PrefabCatalogue::Register("SuperSoakerAddon", BuildSuperSoaker);
  engine::PrefabCatalogue::Register("ShapeshifterAddon", BuildShapeshifter);
}

}  // namespace game
