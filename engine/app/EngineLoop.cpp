// The fixed order of a frame.
#include "engine/app/EngineLoop.h"

#include <algorithm>

#include "engine/content/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace rw {

EngineLoop::EngineLoop(Scene& scene, bool createRegisteredSystems) : scene_(scene) {
  current_ = this;
  Scene::SetCurrent(&scene_);
  if (createRegisteredSystems) {
    for (auto& e : SystemRegistry::Entries()) AddSystem(e.factory(), e.order);
  }
  SceneManager::Get().onUnloading = [this] {
    for (auto& s : systems_) s.system->SceneUnloading(scene_);
  };
}

EngineLoop::~EngineLoop() {
  SceneManager::Get().onUnloading = nullptr;
  // Objects go before the systems they are registered with.
  scene_.Clear();
  systems_.clear();
  if (current_ == this) current_ = nullptr;
}

void EngineLoop::AddSystem(std::unique_ptr<EngineSystem> system, int order) {
  systems_.push_back({order, std::move(system)});
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const Slot& a, const Slot& b) { return a.order < b.order; });
}

void EngineLoop::LoadInitialScene(const std::string& path, int buildIndex) {
  auto& sm = SceneManager::Get();
  if (!path.empty()) {
    sm.LoadSceneFile(path);
  } else {
    sm.LoadScene(buildIndex);
  }
  ApplySceneLoad();
}

void EngineLoop::ApplySceneLoad() {
  auto& sm = SceneManager::Get();
  if (!sm.HasPendingLoad()) return;
  sm.ApplyPendingLoad(scene_);
  Trace::Emit("scene_loaded", {{"index", sm.ActiveSceneIndex()}, {"name", sm.ActiveSceneName()}});
}

void EngineLoop::RunFrame(double unscaledDelta) {
  Time::BeginFrame(static_cast<float>(unscaledDelta));
  runTime_ += unscaledDelta;
  Trace::SetStamp(Time::FrameCount(), runTime_);

  // Components that exist before this frame connect their listeners before its input arrives:
  // a tap in a freshly loaded level's first frame must reach the level's own listeners.
  scene_.RunStart();
  if (onInput) onInput();
  for (auto& s : systems_) s.system->Input();
  for (auto& s : systems_) s.system->PhysicsStep(Time::DeltaTime());
  // Objects the input or the contacts switched on start before their first Update.
  scene_.RunStart();
  scene_.RunUpdate();
  scene_.RunRoutines();
  for (auto& s : systems_) s.system->Tweens();
  scene_.RunLateUpdate();
  for (auto& s : systems_) s.system->Cameras();
  for (auto& s : systems_) s.system->Draw();
  for (auto& s : systems_) s.system->EndFrame();
  scene_.FlushDestroyed();
  ApplySceneLoad();
}

}  // namespace rw
