// Checks shared by the template tests: an instance of a registered template
// that must build without an error line and draw only registered models.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace hexcape::testing {

// An instance of template `name` (nullptr, with a failure, when unknown).
inline engine::GameObject* CleanInstance(engine::Scene& scene, const std::string& name) {
  const engine::Prefab* prefab = engine::PrefabCatalogue::Find(name);
  EXPECT_NE(prefab, nullptr) << name;
  if (!prefab) return nullptr;
  engine::Log::Capture log;
  engine::GameObject& root = scene.Instantiate(*prefab);
  EXPECT_EQ(log.errors(), 0) << name;
  std::vector<engine::MeshRenderer*> renderers;
  root.GetComponentsInChildren(renderers, true);
  for (const auto* r : renderers) {
    if (!r->model().empty()) {
      EXPECT_TRUE(r->mesh()) << name << ": " << r->model();
    }
  }
  return &root;
}

// The first object named `name` at or under `root`, depth first, or nullptr.
inline const engine::Transform* FindInTree(const engine::Transform& root, std::string_view name) {
  if (root.gameObject().name() == name) return &root;
  for (int i = 0; i < int(root.childCount()); ++i)
    if (const engine::Transform* t = FindInTree(root.GetChild(i), name)) return t;
  return nullptr;
}

// The model drawn by the object at `path` under `root` ("" when none).
inline std::string ModelAt(engine::GameObject& root, const char* path) {
  engine::Transform* t = path[0] ? root.transform().Find(path) : &root.transform();
  const auto* r = t ? t->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
  return r ? r->model() : "";
}

}  // namespace hexcape::testing
