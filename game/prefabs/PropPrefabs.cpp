#include "game/prefabs/PropPrefabs.hpp"

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/data/Art.hpp"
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

void TagProp(engine::GameObject& root) {
  root.SetTag("Prop");
}

}  // namespace

void RegisterPropPrefabs() {
  RegisterPropModels();
  RegisterModel("Money", "Money", {{"Money", ""}, {"Coin", ""}});
  RegisterModel("Crate", "Crate", {{"Crate", ""}, {"CrateTrim", ""}}, TagProp);
  RegisterModel("Barrel", "Barrel", {{"Barrel", ""}, {"BarrelHoop", ""}}, TagProp);
  RegisterModel("Plant", "Plant", {{"Plant", ""}, {"Pot", ""}}, TagProp);
  RegisterModel("ExitArrow", "ExitArrow", {{"ExitArrow", "glow"}},
                [](engine::GameObject& root) { root.AddComponent<game::ExitArrow>(); });
  RegisterModel("Water", "WaterPlane", {{"Water", ""}});
  RegisterModel("GalleryFloor", "GalleryFloor", {{"GalleryFloor", ""}});
}

}  // namespace game
