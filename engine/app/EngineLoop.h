// The frame loop shared by the windowed and headless drivers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/System.h"

namespace rw {

class EngineLoop {
 public:
  // Creates every registered subsystem. The scene becomes the current one.
  explicit EngineLoop(Scene& scene, bool createRegisteredSystems = true);
  ~EngineLoop();

  static EngineLoop* Current() { return current_; }

  void AddSystem(std::unique_ptr<EngineSystem> system, int order = 500);
  template <class T>
  T* FindSystem() const {
    for (auto& s : systems_) {
      if (auto* t = dynamic_cast<T*>(s.system.get())) return t;
    }
    return nullptr;
  }

  // Loads the first scene at once (before frame 1).
  void LoadInitialScene(const std::string& pathOrEmpty, int buildIndex);

  // One display frame, everything included: Start of the components created before it, input,
  // physics, Start of objects switched on since, Update, routines, tweens, LateUpdate, cameras,
  // draw, then destruction and scene loading. The windowed, headless and browser drivers call
  // it once per frame with the real (or fixed) time since the last.
  void RunFrame(double unscaledDelta);

  Scene& GetScene() { return scene_; }
  // Seconds of unscaled time since the run began; input scripts and traces use it.
  double RunTime() const { return runTime_; }

  // Runs at the input stage, before the systems' own input (drivers feed events here).
  std::function<void()> onInput;

 private:
  void ApplySceneLoad();
  struct Slot {
    int order;
    std::unique_ptr<EngineSystem> system;
  };
  static inline EngineLoop* current_ = nullptr;
  Scene& scene_;
  std::vector<Slot> systems_;
  double runTime_ = 0;
};

}  // namespace rw
