// Placing templates in a scene builder: an instance of a registered
// template at a local position and a turn about y.
#pragma once

#include <string_view>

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

}  // namespace game
