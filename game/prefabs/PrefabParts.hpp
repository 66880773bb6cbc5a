// Small helpers the template families share to build their object trees.
#pragma once

#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/render/MaterialList.hpp"

namespace engine {
class GameObject;
}

namespace game {

// A child object of `parent` named `name` at `localPosition`.
engine::GameObject& Child(engine::GameObject& parent, const char* name,
                          engine::Vec3 localPosition = engine::Vec3(0));

// A child as above that draws `model` with `materials`, one per slot.
engine::GameObject& ModelChild(engine::GameObject& parent, const char* name, std::string_view model,
                               engine::MaterialList materials, engine::Vec3 localPosition);

}  // namespace game
