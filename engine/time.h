#pragma once
// Frame time. deltaTime is the unscaled frame time times timeScale; inside FixedUpdate it reads the
// fixed step. timeScale is global and game code sets it directly (0 pauses scaled time).
namespace engine {

struct Time {
  static inline float timeScale = 1.0f;
  static inline float deltaTime = 0.0f;
  static inline float unscaledDeltaTime = 0.0f;
  static inline float time = 0.0f;  // scaled game time since start
  static inline float unscaledTime = 0.0f;
  // The platform's clock: every frame's time, also while the application is held (its game
  // clocks stand still then). For the platform services (ad loads and shows, toasts).
  static inline float realtimeSinceStartup = 0.0f;
  static inline float realDeltaTime = 0.0f;
  static inline float fixedTime = 0.0f;
  static inline float fixedDeltaTime = 0.02f;
  static inline float maximumDeltaTime = 1.0f / 3.0f;
  // A frame runs at most this many fixed steps; a longer backlog is dropped, so a slow frame or a
  // huge time scale cannot make the loop spin. 100 covers the fastest time scale at 60 fps.
  static inline int maximumFixedStepsPerFrame = 100;
  static constexpr float kMaxTimeScale = 100.0f;
  static inline int frameCount = 0;

  // True once `now` has reached `due`, allowing for the float rounding of both (a few ulps), so a
  // one-second wait lasts the same number of frames whenever it began.
  static bool Reached(float now, float due) {
    float slack = 4e-7f * (due > 1.0f ? due : (due < -1.0f ? -due : 1.0f));
    return now >= due - slack;
  }

  // A time scale the loop accepts: a finite number in 0..kMaxTimeScale.
  static bool ValidTimeScale(float v) { return v >= 0.0f && v <= kMaxTimeScale; }

  static void Reset() {
    timeScale = 1.0f;
    deltaTime = unscaledDeltaTime = time = unscaledTime = fixedTime = 0.0f;
    realtimeSinceStartup = realDeltaTime = 0.0f;
    frameCount = 0;
  }
};

}  // namespace engine
