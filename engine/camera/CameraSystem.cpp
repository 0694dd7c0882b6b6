// The camera stage.
#include "engine/camera/CameraSystem.h"

#include "engine/camera/ImpulseSource.h"
#include "engine/core/Time.h"
#include "engine/render/ActiveList.h"
#include "engine/render/Camera.h"

namespace rw {

// Each active brain is stepped with the frame's scaled and unscaled deltas, and only when there is
// none does fallback_ drive the main camera, on scaled time.
RW_REGISTER_SYSTEM(CameraSystem, 850);

void CameraSystem::Cameras() {
  auto& brains = ActiveList<CameraBrain>::Items();
  for (CameraBrain* b : brains) b->Step(Time::DeltaTime(), Time::UnscaledDeltaTime(), Time::Now());
  if (!brains.empty()) return;
  Camera* main = Camera::Main();
  if (main) fallback_.Step(*main, Time::DeltaTime(), Time::Now());
}

void CameraSystem::SceneUnloading(Scene& /*scene*/) {
  // With hasOutput false again, the next fallback step snaps to its live camera.
  fallback_ = BrainState{};
  ImpulseSource::ClearAll();
}

}  // namespace rw
