// SdlInput: the window's input source. Keyboard by scancode (WASD is where
// WASD sits on any layout), the mouse's left button and the first touch as
// the primary pointer, and SDL game controllers (plugged in at any time;
// the left stick pushed furthest). Events arrive through the
// Window's listeners and are applied at the next poll, in order.
#pragma once

#include <memory>
#include <vector>

#include "engine/platform/Input.hpp"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class Window;

class SdlInput final : public InputSource {
 public:
  // Listens to `window`'s events; the window must outlive this source.
  explicit SdlInput(Window& window);
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  void Poll(InputFrame& frame) override;

  // Applies one event to `frame` (Poll does this for queued events).
  void Apply(const SDL_Event& event, InputFrame& frame);
  int controllerCount() const { return static_cast<int>(controllers_.size()); }

 private:
  void Open(int deviceIndex);
  void Close(int instanceId);

  Window& window_;
  std::shared_ptr<std::vector<SDL_Event>> pending_;  // shared with the window's listener
  std::vector<_SDL_GameController*> controllers_;
  long long touchFinger_ = -1;  // the finger that is the primary pointer
};

}  // namespace engine
