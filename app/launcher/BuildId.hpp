// The build's identity: a digest of the game's and the engine's libraries,
// made by the build (cmake/BuildId.cmake). Two executables of one build
// share it.
#pragma once

namespace game {

const char* BuildId();

}  // namespace game
