// A scene for the player: the maze's templates, a session controller in play
// (or not), the interface's joystick driven by a scripted gamepad stick,
// rooms placed by hand and the player template on real physics. Shared by
// the player's tests and benchmarks.
#pragma once

#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/OnScreenJoystick.hpp"
#include "game/data/PlayerData.hpp"
#include "game/data/TemplateRoles.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Tile.hpp"
#include "game/player/MoneyGetter.hpp"
#include "game/player/PlayerCombat.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PowerUpManager.hpp"
#include "game/prefabs/CharacterPrefabs.hpp"
#include "game/prefabs/PickupPrefabs.hpp"
#include "game/prefabs/PropPrefabs.hpp"
#include "game/session/GameManager.hpp"
#include "game/ui/UiManager.hpp"
#include "tests/support/MazeFixture.hpp"

namespace hexcape::testing {

// The distance between the centres of two rooms side by side.
inline constexpr float kRoomStep = 2.08f;

struct PlayerScene {
  PlayerScene() {
    game::RegisterCharacterPrefabs();
    game::RegisterPickupPrefabs();
    game::RegisterPropPrefabs();
    engine::Input::Reset();
    engine::Input::SetSource(&input);
    maze.fixture.loop.onInput = [] { engine::Input::BeginFrame(); };
    engine::Scene& s = maze.scene();
    engine::Scene::Batch batch(s);
    session = &s.CreateObject("GameManager").AddComponent<game::GameManager>();
    engine::GameObject& ui = s.CreateObject("UiManager");
    interface = &ui.AddComponent<game::UiManager>();
    stick = &s.CreateObject("Joystick", &ui.transform()).AddComponent<engine::OnScreenJoystick>();
    interface->currentJoystick = stick;
  }
  ~PlayerScene() {
    engine::Input::SetSource(nullptr);
    engine::Input::Reset();
  }

  engine::Scene& scene() { return maze.scene(); }
  game::Tile& Room(engine::Vec3 at) {
    engine::GameObject& go =
        scene().Instantiate(*engine::PrefabCatalogue::Find("MazeRoom"), at, engine::QuatIdentity());
    return *go.GetComponent<game::Tile>();
  }
  // Two rooms side by side along +x, the wall or door between them settled.
  void TwoRooms(bool door) {
    left = &Room({0, 0, 0});
    right = &Room({kRoomStep, 0, 0});
    left->side(1)->ID = 9;  // the left room's side 1 stays
    right->side(4)->ID = 1;
    if (door) {
      left->OpenSide(1);
      right->OpenSide(4);
    }
    maze.PhysicsStep();
  }
  // A wide floor on the player's ground layer, its top at y = 0.
  void Floor() {
    engine::GameObject& g = scene().CreateObject("Floor");
    g.SetLayer(game::DefaultPlayerData().groundLayers.front());
    g.AddComponent<engine::BoxCollider>(engine::Vec3(60, 0.4f, 60), engine::Vec3(0, -0.2f, 0));
  }
  // The player on that floor at the origin, in play, after its first frame.
  game::PlayerController& OnFloor() {
    Floor();
    Spawn({0, 0, 0});
    Play();
    Frames(1);
    return *player;
  }
  // A copy of template `name` at `at`.
  engine::GameObject& Put(const char* name, engine::Vec3 at) {
    return scene().Instantiate(*engine::PrefabCatalogue::Find(name), at, engine::QuatIdentity());
  }
  // The player template at `at`, facing +z; its start-up runs in the next frame.
  game::PlayerController& Spawn(engine::Vec3 at, int skin = 0) {
    const engine::Prefab* prefab = engine::PrefabCatalogue::Find(game::PlayerSkinPrefab(skin));
    engine::GameObject& go = scene().Instantiate(*prefab, at, engine::QuatIdentity());
    player = go.GetComponent<game::PlayerController>();
    combat = go.GetComponent<game::PlayerCombat>();
    money = go.GetComponent<game::MoneyGetter>();
    powerUps = go.GetComponent<game::PowerUpManager>();
    return *player;
  }
  // The session's start-up (it has no level to play: one error line), then play.
  void Play() {
    {
      engine::Log::Capture quiet;
      Frames(1);
    }
    session->StartGame();
  }
  void Stick(engine::Vec2 v) { input.Stick(v); }
  void Frames(int n) { maze.fixture.Frames(n); }
  void Seconds(float s) { maze.fixture.Seconds(s); }
  engine::Vec3 position() const { return player->transform().position(); }
  game::PowerUpManager& pickups() { return *powerUps; }

  MazeScene maze;
  engine::ScriptedInput input;
  game::GameManager* session = nullptr;
  game::UiManager* interface = nullptr;
  engine::OnScreenJoystick* stick = nullptr;
  game::Tile* left = nullptr;
  game::Tile* right = nullptr;
  game::PlayerController* player = nullptr;
  game::PlayerCombat* combat = nullptr;
  game::MoneyGetter* money = nullptr;
  game::PowerUpManager* powerUps = nullptr;
};

}  // namespace hexcape::testing
