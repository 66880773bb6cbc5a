/*
 * Builds small object trees for templates: a child is created in its parent's scene under the
 * parent's transform, then placed in the parent's local space, and a drawn child is that same
 * object with a mesh renderer added.
 */
#include "game/prefabs/PrefabParts.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace game {

engine::GameObject& Child(engine::GameObject& parent, const char* name,
                          engine::Vec3 localPosition) {
  engine::GameObject& go = parent.scene().CreateObject(name, &parent.transform());
  go.transform().SetLocalPosition(localPosition);
  return go;
}

engine::GameObject& ModelChild(engine::GameObject& parent, const char* name, std::string_view model,
                               engine::MaterialList materials, engine::Vec3 localPosition) {
  engine::GameObject& go = Child(parent, name, localPosition);
  go.AddComponent<engine::MeshRenderer>(model, std::move(materials));
  return go;
}

}  // namespace game
