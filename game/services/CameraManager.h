// The loaded scene's main camera and post-processing volume, for whoever needs them by name.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"

namespace rw::game {

class CameraManager : public Component {
 public:
  static inline Ref<CameraManager> instance;

  Ref<Camera> main;
  Ref<PostProcessVolume> postProcessVolume;

  void Awake() override;
  void Reflect(Fields& f) override;
};

}  // namespace rw::game
