// The player character's parts, added to a player template after its body
// (CharacterRig) is built: tag "Player" on the player's layer, the capsule
// body (which is also the volume the player meets triggers with), the
// animator, the movement, combat, money and power-up behaviours with their
// designer values (data/player), run dust, the power-out puff and, switched
// off, each power-up's add-ons with their "WallBreaker" and "PlayerDamage"
// volumes. Effect and add-on templates are looked up by name; a missing one
// is one error line and the part is left out.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

struct PlayerData;

// Applies the data's layer pairs and registers the power-up bursts tinted by
// the data ("<PowerUp>Burst"). Once before the player templates are used.
void PreparePlayerAssembly(const PlayerData& data);
void AssemblePlayer(engine::GameObject& root, const PlayerData& data);

}  // namespace game
