// Placing templates in a scene builder: an instance of a registered
// template at a local position and a turn about y.
#pragma once

#include <string_view>

#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace game {

// An instance of template `prefab` under `parent` (none: at the top) at
// `at`, turned `yaw` degrees about y. An unknown name is one error line and
// an empty object of that name.
engine::GameObject& Place(engine::Scene& scene, std::string_view prefab, engine::Vec3 at,
                          float yaw = 0, engine::Transform* parent = nullptr);

// The controller `View` of an instance of template `prefab` at the origin
// (under `parent`); none when the template holds none.
template <class View>
View* PlaceController(engine::Scene& scene, std::string_view prefab,
                      engine::Transform* parent = nullptr) {
  return Place(scene, prefab, engine::Vec3(0), 0, parent).GetComponentInChildren<View>(true);
}

}  // namespace game
