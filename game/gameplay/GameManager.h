// The start-up component of a scene: the social SDK, pausing while it hides the game, the
// target frame rate and the quality level.
#pragma once

#include "engine/core/Component.h"

namespace rw::game {

class GameManager : public Component {
 public:
  static inline Ref<GameManager> instance;

  void Awake() override;
  // Applies the current quality level through QualityData once every Awake has run, so the
  // scene's post-processing volume (found through the camera manager) gets the level's profile.
  void Start() override;
  // A level changed outside QualityData (the automatic step-down) is applied through it too, so
  // the volume's profile follows.
  void Update() override;
};

}  // namespace rw::game
