#include "game/prefabs/PropPrefabs.hpp"

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/data/Art.hpp"
#include "game/data/PlayerData.hpp"
#include "game/level/ExitArrow.hpp"
#include "game/models/PropModels.hpp"

namespace game {

namespace {

// A template that draws `model` with the art's materials `colors` (one per
// slot; "name:variant" picks a variant).
void RegisterModel(const std::string& name, const std::string& model,
                   std::vector<std::pair<const char*, const char*>> colors,
                   std::function<void(engine::GameObject&)> extra = {}) {
  engine::PrefabCatalogue::Register(name, [model, colors, extra](engine::GameObject& root) {
    engine::MaterialList materials;
    for (auto [color, variant] : colors) materials.push_back(Art::Get().Material(color, variant));
    root.AddComponent<engine::MeshRenderer>(model, std::move(materials));
    if (extra) extra(root);
  });
}

// A prop is searched for money when the player walks into it: a trigger
// around its model, so it never blocks anyone.
void TagProp(engine::GameObject& root) {
  root.SetTag("Prop");
  root.AddComponent<engine::BoxCollider>(engine::Vec3(0.5f, 0.6f, 0.5f), engine::Vec3(0, 0.3f, 0),
                                         true);
}

// Loose money pays the amount its object is named after (designers name
// each copy, "25" say).
void TagMoney(engine::GameObject& root) {
  root.SetTag("Money");
  root.AddComponent<engine::SphereCollider>(0.3f, engine::Vec3(0, 0.1f, 0), true);
}

// The sea: a trigger under the whole water plane, its top at the surface,
// so whatever sinks into it meets the "Water" (and splashes where it shows).
void TagWater(engine::GameObject& root) {
  root.SetTag("Water");
  root.AddComponent<engine::BoxCollider>(engine::Vec3(4000, 6, 4000), engine::Vec3(0, -3, 0),
                                         true);
}

}  // namespace

void RegisterPropPrefabs() {
  RegisterPropModels();
  RegisterModel("Money", "Money", {{"Money", ""}, {"Coin", ""}}, TagMoney);
  RegisterModel("Crate", "Crate", {{"Crate", ""}, {"CrateTrim", ""}}, TagProp);
  RegisterModel("Barrel", "Barrel", {{"Barrel", ""}, {"BarrelHoop", ""}}, TagProp);
  RegisterModel("Plant", "Plant", {{"Plant", ""}, {"Pot", ""}}, TagProp);
  RegisterModel("ExitArrow", "ExitArrow", {{"ExitArrow", "glow"}},
                [](engine::GameObject& root) { root.AddComponent<game::ExitArrow>(); });
  RegisterModel("Water", "WaterPlane", {{"Water", ""}}, TagWater);
  // The gallery's characters stand on it, on the player's ground.
  RegisterModel("GalleryFloor", "GalleryFloor", {{"GalleryFloor", ""}},
                [](engine::GameObject& root) {
                  root.SetLayer(DefaultPlayerData().groundLayers.front());
                  root.AddComponent<engine::BoxCollider>(engine::Vec3(12, 0.1f, 7),
                                                         engine::Vec3(0, -0.05f, 0));
                });
}

}  // namespace game
