// The arena scene: a hand-made level. Its rooms are laid out from the
// designer's map (data/arena/arena.json) under the four parent nodes of the
// arena's Level (border rooms, candidate entrances, candidate exits, arena
// rooms), which varies the layout at start-up and places everything; the
// same player, guards, hostages and pickups as the main game, the same
// interface, store, periodic rewards, camera rig and session controller, and
// the sea around. A won arena pays its reward but leaves the numbered
// levels where they are.
#pragma once

namespace engine {
class Scene;
}

namespace game {

void BuildArenaScene(engine::Scene& scene);

}  // namespace game
