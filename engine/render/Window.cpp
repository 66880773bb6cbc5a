/*
 * Opens the SDL window with its OpenGL context and turns SDL events into window state, quit
 * requests and game-time pauses. Open works in a fixed order (subsystems, window, context, version
 * check) and tears down what it has built when one of the later steps fails. From then on
 * PumpEvents feeds queued events to HandleEvent, which updates the state first and then passes the
 * event to the listeners. UpdatePause stops or restores the global time scale from that state, and
 * the destructor hands the scale back before the context and window go.
 */
#include "engine/render/Window.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

namespace engine {

namespace {

constexpr const char* kNoDisplayHint =
    "run with --headless (no window), or set SDL_VIDEODRIVER=offscreen to render without a display";

// An empty variable counts as not chosen, the same as an unset one.
bool DriverWasChosen() {
  const char* v = std::getenv("SDL_VIDEODRIVER");
  return v && *v;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  // Lets each failing step return in one statement; callers that pass no error string just get
  // nullptr.
  auto fail = [&](std::string what) -> std::unique_ptr<Window> {
    if (error) *error = std::move(what);
    return nullptr;
  };
  // The hints come before the subsystems start. Turning off the mouse/touch emulation keeps one
  // physical input from reaching the listeners twice, once as each kind.
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Controllers keep reporting while the window is in the background (game
  // time is paused then anyway), so the stick never reads stale.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return fail(fmt::format("cannot open a window ({}): {}", SDL_GetError(), kNoDisplayHint));
  }
  // Game controllers are welcome but not required.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warn("Game controllers unavailable: {}", SDL_GetError());
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // Offscreen is refused only when neither the options nor the environment asked for it.
  if (!options.allowOffscreen && driver && std::strcmp(driver, "offscreen") == 0 && !DriverWasChosen()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    return fail(fmt::format("cannot open a window: no display found; {}", kNoDisplayHint));
  }

  // These attributes apply to windows and contexts created afterwards, so they must precede
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  // The desktop variant keeps the current display mode, so no resolution switch takes place.
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* sdlWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           options.width, options.height, flags);
  if (!sdlWindow) {
    // The message is copied before the cleanup, because later SDL calls may overwrite it.
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    return fail(fmt::format("cannot open a window ({}): {}", why, kNoDisplayHint));
  }
  SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
  if (!context) {
    std::string why = SDL_GetError();
    SDL_DestroyWindow(sdlWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    return fail(fmt::format("cannot create an OpenGL 3.3 core context ({}): {}", why, kNoDisplayHint));
  }
  SDL_GL_MakeCurrent(sdlWindow, context);
  // epoxy reports the version as 10 * major + minor: 3.3 reads as 33, and a 2.1 driver gives 21,
  // printed as 2.1 below. It queries the current context, hence MakeCurrent first.
  if (epoxy_gl_version() < 33) {
    const int v = epoxy_gl_version();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(sdlWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    return fail(fmt::format("OpenGL 3.3 is needed, the driver offers {}.{}: {}", v / 10, v % 10, kNoDisplayHint));
  }
  if (options.vsync) {
    // Adaptive vsync first, plain vsync otherwise.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }

  // The constructor is private, which rules out std::make_unique here.
  std::unique_ptr<Window> w(new Window());
  w->window_ = sdlWindow;
  w->context_ = context;
  w->fullscreen_ = options.fullscreen;
  w->pauseTimeWhenAway_ = options.pauseTimeWhenAway;
  Log::Info("Window {}x{} on {} ({})", options.width, options.height, w->videoDriver(), w->glRenderer());
  return w;
}

// The time scale is global and outlives the window, so a pause still in force is lifted here;
// otherwise game time would stay at 0.
Window::~Window() {
  if (pausedTime_) Time::SetTimeScale(savedTimeScale_);
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

// Drains the whole queue even after a quit event. quit_ is not reset, so later calls keep
// returning false.
bool Window::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  return !quit_;
}

// Listeners run last and already see the new focus, pause and fullscreen state. They must not add
// listeners from here, since the loop walks the vector itself.
void Window::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
        case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
        default: break;
      }
      UpdatePause();
      break;
    case SDL_KEYDOWN:
      // Key repeats are skipped, or holding F11 would flip the mode over and over.
      if (!e.key.repeat) {
        const SDL_Scancode sc = e.key.keysym.scancode;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        if (sc == SDL_SCANCODE_F11 || (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER))) {
          ToggleFullscreen();
        }
      }
      break;
    default:
      break;
  }
  for (auto& l : listeners_) l(e);
}

// Acts only on a change between present and away, so the scale is saved once. With scale 0.5,
// losing focus saves 0.5 and sets 0; minimising next changes nothing, where a second save would
// store 0. The 0.5 returns once the window is both focused and not minimised.
void Window::UpdatePause() {
  if (!pauseTimeWhenAway_) return;
  const bool away = !inForeground();
  if (away && !pausedTime_) {
    savedTimeScale_ = Time::timeScale();
    Time::SetTimeScale(0);
    pausedTime_ = true;
  } else if (!away && pausedTime_) {
    Time::SetTimeScale(savedTimeScale_);
    pausedTime_ = false;
  }
}

PixelSize Window::drawableSize() const {
  PixelSize s;
  SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
  return s;
}

PixelSize Window::windowSize() const {
  PixelSize s;
  SDL_GetWindowSize(window_, &s.width, &s.height);
  return s;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

void Window::SetFullscreen(bool fullscreen) {
  // fullscreen_ follows only a successful switch, so the next toggle starts from the mode really
  // in effect.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    fullscreen_ = fullscreen;
  } else {
    Log::Warn("Fullscreen switch failed: {}", SDL_GetError());
  }
}

std::string Window::videoDriver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "none";
}

std::string Window::glRenderer() const {
  // glGetString needs a current context and can return null, which must not reach the formatter.
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return fmt::format("{}, OpenGL {}", r ? r : "?", v ? v : "?");
}

}  // namespace engine
