// Window: the game's SDL window with its OpenGL 3.3 core context. Resizable,
// HiDPI-aware (draw with drawableSize()), F11 and Alt+Enter toggle
// fullscreen, vsync when asked. While the window has lost focus or is
// minimised, game time is paused (time scale 0) and the previous scale comes
// back on return, unless the owner pauses the game its own way
// (pauseTimeWhenAway false). Every SDL event also reaches the listeners (input source,
// UI), so that nothing else polls SDL.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowOptions {
  std::string title = "Hexcape";
  int width = 1280;   // window size in screen coordinates
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool resizable = true;
  // Accept SDL's offscreen driver when no display is found (screenshots,
  // benchmarks). Interactive runs refuse it: nobody would see the window.
  bool allowOffscreen = false;
  // Stop game time while away; false leaves it to the owner (inForeground()).
  bool pauseTimeWhenAway = true;
};

struct PixelSize {
  int width = 0;
  int height = 0;
};

class Window {
 public:
  using Listener = std::function<void(const SDL_Event&)>;

  // Opens the window and makes its context current. On failure returns
  // nullptr and writes one line to `error` saying what to do instead.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles pending events. Returns false once the user asked to quit.
  bool PumpEvents();
  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }

  // Size of the framebuffer in pixels (differs from the window size on HiDPI).
  PixelSize drawableSize() const;
  PixelSize windowSize() const;
  void SwapBuffers();

  void SetFullscreen(bool fullscreen);
  bool fullscreen() const { return fullscreen_; }
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  // Focused and not minimised.
  bool inForeground() const { return focused_ && !minimised_; }
  bool pausedGameTime() const { return pausedTime_; }
  bool quitRequested() const { return quit_; }
  // Name of SDL's video driver ("x11", "wayland", "offscreen").
  std::string videoDriver() const;
  // GL strings, for the log.
  std::string glRenderer() const;

  SDL_Window* sdlWindow() const { return window_; }
  void* glContext() const { return context_; }

  // Applies one event (PumpEvents calls it; tests feed events directly).
  void HandleEvent(const SDL_Event& event);

 private:
  Window() = default;
  void UpdatePause();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::vector<Listener> listeners_;
  bool fullscreen_ = false;
  bool focused_ = true;
  bool minimised_ = false;
  bool pauseTimeWhenAway_ = true;
  bool pausedTime_ = false;
  float savedTimeScale_ = 1;
  bool quit_ = false;
};

}  // namespace engine
