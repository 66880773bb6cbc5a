// The game scene: one level. The builder creates every controller from its
// template and connects them as a designer would: the session controller
// with its references, the maze and the level controller with its
// navigation surface, the interface, the store, the periodic rewards, the
// analytics reporter and the social SDK's start, the camera rig, the light
// and the sea. Each reload of
// the scene builds them anew; the designer data is read once per run.
#pragma once

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace game {

class CameraController;
struct LevelData;

void BuildGameScene(engine::Scene& scene);

// The camera rig with its shake (which also shakes the boss-fight camera)
// and the game's sound: the feedback every played scene has.
CameraController* PlaceCameraAndFeedback(engine::Scene& scene, engine::Transform* parent = nullptr);

// The templates every played scene instantiates (characters, pickups, props,
// screens, camera rig, session), registered once a run.
void RegisterGameTemplates();
// data/level/level.json, read once a run (after RegisterGameTemplates).
const LevelData& DefaultLevelData();

}  // namespace game
