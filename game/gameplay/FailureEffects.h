// Makes a lost run visible where it is lost: a toy that runs into water splashes and sinks; a
// toy whose value drops below zero bursts into its parts with a flash.
#pragma once

#include <string>

#include "engine/content/Content.h"
#include "engine/core/Component.h"

namespace rw::game {

class ToyCharacter;

class FailureEffects : public Component {
 public:
  // The character that runs; the scene's first one when not authored.
  Ref<ToyCharacter> player;
  // Copied at the toy when it falls into water, and when it bursts.
  TemplateRef splash;
  TemplateRef burst;
  // How deep the toy sinks, how far on into the water it slides first, and in how long.
  float sinkDepth = 1.8f;
  float sinkReach = 1.6f;
  float sinkDuration = 1.6f;
  // Mass of each part of a burst toy, and the layer the parts fly on (the burst's explosion
  // pushes that layer).
  float partMass = 0.4f;
  std::string partLayer = "Debris";

  void Reflect(Fields& f) override;
  void Start() override;
  void Update() override;

  // The two endings; Update picks one when the run is lost.
  void Splash();
  void Burst();
  // Parts a burst has thrown, for the tests.
  int BurstParts() const { return burstParts; }

 private:
  bool played = false;
  int burstParts = 0;
};

}  // namespace rw::game
