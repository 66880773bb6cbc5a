/*
 * Puts a named template into a scene, falling back to an empty object so that callers always get a
 * reference.
 */
#include "game/scenes/Placement.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"

namespace game {

engine::GameObject& Place(engine::Scene& scene, std::string_view prefab, engine::Vec3 at, float yaw,
                          engine::Transform* parent) {
  const engine::Prefab* p = engine::PrefabCatalogue::Find(prefab);
  if (!p) engine::Log::Error("No template named '{}' to place", prefab);
  engine::GameObject& o = p ? scene.Instantiate(*p, parent) : scene.CreateObject(prefab, parent);
  // Written after instantiation, so these replace the template root's own position and rotation;
  // its scale is left alone.
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalEulerAngles({0, yaw, 0});
  return o;
}

}  // namespace game
