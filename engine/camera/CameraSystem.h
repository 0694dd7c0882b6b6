// The camera stage of the frame: steps camera brains (or a built-in one for a main camera
// without a brain) after LateUpdate and before drawing.
#pragma once

#include "engine/camera/CameraBrain.h"
#include "engine/core/System.h"

namespace rw {

class CameraSystem : public EngineSystem {
 public:
  void Cameras() override;

 private:
  BrainState fallback_;
};

}  // namespace rw
