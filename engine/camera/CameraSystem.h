// The camera stage of the frame: steps camera brains (or a built-in one for a main camera
// without a brain) after LateUpdate and before drawing.
#pragma once

#include "engine/camera/CameraBrain.h"
#include "engine/core/System.h"

namespace rw {

class CameraSystem : public EngineSystem {
 public:
  void Cameras() override;
  // A new scene starts with its own cameras at once: no blend from the old scene, no shake.
  void SceneUnloading(Scene& scene) override;

 private:
  BrainState fallback_;
};

}  // namespace rw
