// The game scene: one builder that creates every controller of a level.
#pragma once

namespace engine {
class Scene;
}

namespace game {

void BuildGameScene(engine::Scene& scene);

}  // namespace game
