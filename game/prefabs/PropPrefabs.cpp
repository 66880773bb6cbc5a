#include "game/prefabs/PropPrefabs.hpp"

#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/data/Art.hpp"
#include "game/models/PropModels.hpp"

namespace game {

namespace {

// A template that draws `model` with the art's materials `colors` (one per
// slot; "name:variant" picks a variant).
void RegisterModel(const std::string& name, const std::string& model,
                   std::vector<std::pair<const char*, const char*>> colors) {
  engine::PrefabCatalogue::Register(name, [model, colors](engine::GameObject& root) {
    engine::MaterialList materials;
    for (auto [color, variant] : colors) materials.push_back(Art::Get().Material(color, variant));
    root.AddComponent<engine::MeshRenderer>(model, std::move(materials));
  });
}

}  // namespace

void RegisterPropPrefabs() {
  RegisterPropModels();
  RegisterModel("Money", "Money", {{"Money", ""}, {"Coin", ""}});
  RegisterModel("Crate", "Crate", {{"Crate", ""}, {"CrateTrim", ""}});
  RegisterModel("Barrel", "Barrel", {{"Barrel", ""}, {"BarrelHoop", ""}});
  RegisterModel("Plant", "Plant", {{"Plant", ""}, {"Pot", ""}});
  RegisterModel("ExitArrow", "ExitArrow", {{"ExitArrow", "glow"}});
  RegisterModel("Water", "WaterPlane", {{"Water", ""}});
  RegisterModel("GalleryFloor", "GalleryFloor", {{"GalleryFloor", ""}});
}

}  // namespace game
