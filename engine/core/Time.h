// Frame time: scaled game time, unscaled real time, time scale, frame count, target frame rate.
#pragma once

namespace rw {

class Time {
 public:
  static float DeltaTime() { return deltaTime_; }
  static float UnscaledDeltaTime() { return unscaledDeltaTime_; }
  // Seconds of scaled game time since start.
  static double Now() { return time_; }
  static double UnscaledNow() { return unscaledTime_; }
  static float TimeScale() { return timeScale_; }
  static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  static long long FrameCount() { return frameCount_; }
  static int TargetFrameRate() { return targetFrameRate_; }
  static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // The frame loop advances the clocks at the start of every frame.
  static void BeginFrame(float unscaledDelta) {
    unscaledDeltaTime_ = unscaledDelta;
    deltaTime_ = unscaledDelta * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += unscaledDelta;
    ++frameCount_;
  }
  // Back to time zero: tests and fresh runs.
  static void Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0;
    time_ = unscaledTime_ = 0;
    timeScale_ = 1;
    frameCount_ = 0;
    targetFrameRate_ = -1;
  }

 private:
  static inline float deltaTime_ = 0;
  static inline float unscaledDeltaTime_ = 0;
  static inline double time_ = 0;
  static inline double unscaledTime_ = 0;
  static inline float timeScale_ = 1;
  static inline long long frameCount_ = 0;
  static inline int targetFrameRate_ = -1;
};

}  // namespace rw
