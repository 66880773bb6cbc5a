// Game time: frame step, time scale, fixed physics step, frame count. The
// frame loop advances it; everything else only reads it.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  // Seconds of scaled game time since the last frame; inside FixedUpdate and
  // the physics step it is the fixed step.
  static float deltaTime();
  // Seconds of real time since the last frame, whatever the scale.
  static float unscaledDeltaTime() { return unscaledDelta_; }
  // Scaled game time since start, seconds.
  static double time() { return time_; }
  static double unscaledTime() { return unscaledTime_; }
  // Time at the current (or last) fixed step.
  static double fixedTime() { return fixedTime_; }
  // 1 is normal speed, 0 pauses game time, delayed calls, routines and
  // fixed steps. Negative values are clamped to 0.
  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float scale);
  // Fixed physics step in seconds (default 0.02).
  static float fixedDeltaTime() { return fixedDelta_; }
  static void SetFixedDeltaTime(float seconds);
  // Longest frame step the game is shown, seconds (default 1/3).
  static float maximumDeltaTime() { return maxDelta_; }
  static void SetMaximumDeltaTime(float seconds);
  // Frames started since the clock was reset.
  static std::int64_t frameCount() { return frameCount_; }
  // Frame rate the windowed loop aims for; -1 means as fast as vsync allows.
  static int targetFrameRate() { return targetFrameRate_; }
  static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  static bool inFixedTimeStep() { return inFixed_; }

  // Frame loop side: a fresh clock (scale 1, nothing elapsed).
  static void Reset();
  // Starts a frame that took `unscaledSeconds` of real time.
  static void BeginFrame(float unscaledSeconds);
  // Brackets the fixed steps of a frame.
  static void BeginFixedStep();
  static void EndFixedStep();

 private:
  static inline float delta_ = 0;
  static inline float unscaledDelta_ = 0;
  static inline double time_ = 0;
  static inline double unscaledTime_ = 0;
  static inline double fixedTime_ = 0;
  static inline float timeScale_ = 1;
  static inline float fixedDelta_ = 0.02f;
  static inline float maxDelta_ = 1.0f / 3.0f;
  static inline std::int64_t frameCount_ = 0;
  static inline int targetFrameRate_ = -1;
  static inline bool inFixed_ = false;
};

}  // namespace engine
