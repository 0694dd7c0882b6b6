// Shows how far the running toy has come from its start toward the finishing tape, on a bar of
// the game screen.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Slider.h"

namespace rw::game {

class ToyCharacter;

class LevelProgress : public Component {
 public:
  // The character that runs; the scene's first one when not authored.
  Ref<ToyCharacter> player;
  // The finishing tape; the first object tagged "Tape" when not authored.
  Ref<Transform> tape;
  Ref<Slider> bar;

  void Reflect(Fields& f) override;
  void Start() override;
  void LateUpdate() override;

  // The share of the way from `startZ` to `tapeZ` covered at `z`, from 0 to 1.
  static float Progress(float startZ, float tapeZ, float z);

 private:
  float startZ = 0.0f;
};

}  // namespace rw::game
