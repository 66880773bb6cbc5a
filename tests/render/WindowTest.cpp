// The window and renderer on SDL's offscreen driver: pausing on focus loss,
// the fullscreen keys, and what a frame shows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Window.hpp"
#include "tests/render/OffscreenWindow.hpp"

namespace {

using engine::Vec3;

// Checks how the window reacts to SDL events and what the renderer puts in a picture. The window
// tests pass made-up events straight to HandleEvent, without SDL's queue, and read back the time
// scale, the foreground state or fullscreen. The renderer test draws one cube in view and one
// behind the eye, at full and then at half render scale, and checks pixels and the culling counts.
std::unique_ptr<engine::Window> OpenWindow() { return hexcape::testing::OpenOffscreenWindow(160, 120); }

SDL_Event WindowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  return e;
}

// The key symbol stays zero, so the shortcuts must be recognised by scancode and modifier.
SDL_Event Key(SDL_Scancode sc, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = sc;
  e.key.keysym.mod = mod;
  return e;
}

TEST(Window, LosingFocusOrMinimisingPausesGameTimeUntilBothAreBack) {
  auto w = OpenWindow();
  ASSERT_TRUE(w);
  // A scale other than 1 shows that the earlier value is restored and not just a default.
  engine::Time::SetTimeScale(0.5f);
  w->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_EQ(engine::Time::timeScale(), 0);
  // A second reason to pause while the scale is already 0: saving that 0 as the value to restore
  // would lose the 0.5.
  w->HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  w->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(engine::Time::timeScale(), 0) << "still minimised";
  w->HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED));
  EXPECT_EQ(engine::Time::timeScale(), 0.5f) << "the scale from before the pause comes back";
  EXPECT_FALSE(w->pausedGameTime());
}

TEST(Window, AnOwnerThatPausesItsOwnWayOnlyLearnsTheWindowIsAway) {
  // With this off the scale stays at 1, and the owner has to watch inForeground itself.
  auto w = hexcape::testing::OpenOffscreenWindow(64, 64, /*pauseTimeWhenAway=*/false);
  ASSERT_TRUE(w);
  w->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(w->inForeground());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(w->pausedGameTime());
  w->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_TRUE(w->inForeground());
}

TEST(Window, F11AndAltEnterToggleFullscreenAndPlainEnterDoesNot) {
  auto w = OpenWindow();
  ASSERT_TRUE(w);
  // Read and not assumed, since the window may start either way. Plain Enter keeps it, F11 flips
  // it and Alt+Enter flips it back.
  const bool start = w->fullscreen();
  w->HandleEvent(Key(SDL_SCANCODE_RETURN));
  EXPECT_EQ(w->fullscreen(), start);
  w->HandleEvent(Key(SDL_SCANCODE_F11));
  EXPECT_NE(w->fullscreen(), start);
  w->HandleEvent(Key(SDL_SCANCODE_RETURN, KMOD_LALT));
  EXPECT_EQ(w->fullscreen(), start);
}

TEST(Renderer, DrawsWhatTheCameraSeesWithRightOnTheRightAndCullsTheRest) {
  auto w = OpenWindow();
  ASSERT_TRUE(w);
  engine::MeshCatalogue::Register("TestCube", [] {
    engine::MeshBuilder b("TestCube");
    b.BeginSlot();
    b.AddBox({0, 0, 0}, {1, 1, 1});
    return b.Build();
  });
  engine::Scene scene;
  {
    engine::Scene::Batch batch(scene);
    auto& red = scene.CreateObject("Right");
    red.transform().SetPosition({1.5f, 0, 6});
    red.AddComponent<engine::MeshRenderer>("TestCube", std::vector<engine::MaterialRef>{
                                                           engine::MakeMaterial("Red", {1, 0, 0, 1}, Vec3(1, 0, 0))});
    auto& behind = scene.CreateObject("Behind");
    // Wholly behind an eye at the origin that looks along +z, so it must be counted as culled and
    // not drawn.
    behind.transform().SetPosition({0, 0, -6});
    behind.AddComponent<engine::MeshRenderer>("TestCube",
                                              std::vector<engine::MaterialRef>{engine::MakeMaterial("Blue", {0, 0, 1, 1})});
  }
  engine::Renderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.Init(&error)) << error;
  engine::RenderView view;
  view.position = {0, 0, 0};
  view.rotation = engine::QuatIdentity();  // looking along +z
  ASSERT_TRUE(renderer.BeginOffscreen(160, 120));
  renderer.Render(scene, view, 160, 120);
  auto px = renderer.EndOffscreen();
  EXPECT_EQ(renderer.stats().culled, 1);
  EXPECT_EQ(renderer.stats().instances, 1);
  // Holds px by reference, so after the second drawing it reads the new picture.
  auto redAt = [&](int x, int y) {
    const std::size_t i = (std::size_t(y) * 160 + std::size_t(x)) * 4;
    return px[i] > 200 && px[i + 1] < 80 && px[i + 2] < 80;
  };
  EXPECT_TRUE(redAt(110, 60)) << "the cube right of the view axis shows right of centre";
  // The mirror image of (110, 60) about the centre column: 80 + 30 and 80 - 30. A picture flipped
  // left to right would fail both checks.
  EXPECT_FALSE(redAt(50, 60));
  EXPECT_FALSE(redAt(80, 10));

  // Drawn at half size and stretched, the picture keeps its place.
  renderer.renderScale = 0.5f;
  ASSERT_TRUE(renderer.BeginOffscreen(160, 120));
  renderer.Render(scene, view, 160, 120);
  px = renderer.EndOffscreen();
  EXPECT_TRUE(redAt(110, 60));
  EXPECT_FALSE(redAt(50, 60));
}

}  // namespace
