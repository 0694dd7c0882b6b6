// Where the toy breaks through a gate: a burst of sparkles in the colour of the gate's panel,
// green for a gain and red for a loss. Sits on the object that receives the toy's trigger
// contacts.
#pragma once

#include <string>

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"

namespace rw::game {

class GatePop : public Component {
 public:
  Ref<ParticleSystem> particle;
  // Contacts with objects of this tag pop.
  std::string gateTag = "Door";
  // The child of the gate whose first material gives the colour; without one the particle keeps
  // its authored colours.
  std::string panelName = "Panel";
  // How far the colour goes towards white at the middle of a spark's life.
  float fadeToWhite = 0.45f;
  // Copied onto the gate's panel at each pass: a flash that plays its own curves and goes.
  TemplateRef flash;

  void Reflect(Fields& f) override;
  void OnTriggerEnter(Collider& other) override;

  // The panel colour of a gate (alpha 1), or false when it has no coloured panel.
  bool GateColor(SceneObject& gate, glm::vec4& out) const;
};

}  // namespace rw::game
