// Object templates: a name plus a function that builds the object tree into
// a freshly created root. Templates are registered by name in one catalogue
// so that designer data can name them and loaders can report unknown names.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

struct Prefab {
  std::string name;
  // Builds components and children into `root` (already named after the
  // template). Runs inside a construction batch: Awake comes afterwards.
  std::function<void(GameObject& root)> build;
};

class PrefabCatalogue {
 public:
  // Registers (or replaces the builder of) the template `name`. The returned
  // reference stays valid for the whole run.
  static const Prefab& Register(std::string name, std::function<void(GameObject&)> build);
  static const Prefab* Find(std::string_view name);
  static std::vector<std::string> Names();
};

}  // namespace engine
