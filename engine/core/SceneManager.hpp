// SceneManager: holds the current scene and the builder that makes it.
// Reload() takes effect at the end of the frame: every object of the scene
// is destroyed and the same builder runs again on a fresh scene. Nothing but
// static state (events, the save file, the settings store) survives.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Scene.hpp"

namespace engine {

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  SceneManager();
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // The most recently created manager still alive (the game has one).
  static SceneManager* Active();

  // Replaces the current scene now with a new one built by `builder`.
  void Load(Builder builder, std::string name = "Game");
  // Rebuilds the current scene at the end of the frame.
  void Reload() { reloadPending_ = true; }
  bool reloadPending() const { return reloadPending_; }
  // Number of scene builds so far.
  int loads() const { return loads_; }

  Scene& scene() { return *scene_; }
  bool hasScene() const { return scene_ != nullptr; }

  // Frame loop side: performs a pending reload.
  void EndOfFrame();

 private:
  void Build();

  Builder builder_;
  std::string name_;
  std::unique_ptr<Scene> scene_;
  bool reloadPending_ = false;
  int loads_ = 0;
  SceneManager* previous_ = nullptr;
};

}  // namespace engine
