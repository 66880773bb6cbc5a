// The model gallery: every character template in every pose, the pickups,
// money, props and the exit arrow on one floor, for looking at the art
// (`hexcape --scene models`).
#pragma once

namespace engine {
class Scene;
}

namespace game {

void BuildModelGalleryScene(engine::Scene& scene);

}  // namespace game
