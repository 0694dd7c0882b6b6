// Picks up the pickups (`Item`) the running toy touches: each one is taken once, counted for
// the run on the level controller, and pops away with a sound.
#pragma once

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "game/audio/AudioData.h"

namespace rw::game {

class Item;

class ItemCollector : public Component {
 public:
  // Played on every pickup; none is silent.
  DataRef<AudioData> sound;
  // How high a taken pickup rises while it shrinks away, and how long that takes.
  float popHeight = 1.2f;
  float popDuration = 0.25f;

  void Reflect(Fields& f) override;
  void OnTriggerEnter(Collider& other) override;

  // Takes the pickup if it can be taken now: not already taken, not still rejecting, and only
  // during a run. Returns whether it was taken.
  bool Collect(Item& item);
};

}  // namespace rw::game
