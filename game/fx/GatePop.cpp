// The sparkles of a gate passed.
#include "game/fx/GatePop.h"

#include "engine/content/SceneLoader.h"
#include "engine/core/Scene.h"

#include "engine/core/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace rw::game {

// Answers a trigger contact with a gate by spawning the flash and restarting the particle system
// in the gate's colour. OnTriggerEnter filters by tag, places the flash, then asks GateColor for
// the colour and rebuilds the particle's gradient from it. The flash does not depend on the
// particle, so either can be left empty.
RW_REGISTER_COMPONENT(GatePop);

void GatePop::Reflect(Fields& f) {
  f("particle", particle);
  f("gateTag", gateTag);
  f("panelName", panelName);
  f("fadeToWhite", fadeToWhite);
  f("flash", flash);
}

bool GatePop::GateColor(SceneObject& gate, glm::vec4& out) const {
  Transform* panel = gate.GetTransform().Find(panelName);
  MeshRenderer* r = panel ? panel->Owner().GetComponent<MeshRenderer>() : nullptr;
  // On false, out is left unwritten, so a caller must not read it.
  if (!r) return false;
  const int main = ShaderProperty::MainColor();
  // A colour in this renderer's property block overrides the one in its material, so it is looked
  // up first.
  if (r->HasPropertyBlock() && r->PropertyBlock().HasColor(main)) {
    out = r->PropertyBlock().GetColor(main);
  } else if (Material* m = r->MaterialFor(0)) {
    out = m->GetColor();
  } else {
    return false;
  }
  out.a = 1.0f;
  return true;
}

void GatePop::OnTriggerEnter(Collider& other) {
  SceneObject& gate = other.Owner();
  if (!gate.CompareTag(gateTag)) return;
  if (flash) {
    Transform* panel = gate.GetTransform().Find(panelName);
    SceneObject* fx = Instantiate(flash, nullptr, GetScene());
    fx->GetTransform().SetPosition(panel ? panel->Position() : gate.GetTransform().Position());
  }
  ParticleSystem* p = particle.Get();
  if (!p) return;
  glm::vec4 c;
  if (GateColor(gate, c)) {
    // With fadeToWhite at 0.45, pure red (1, 0, 0) becomes (1, 0.45, 0.45) at half life; 0 would
    // keep the colour and 1 would give white.
    const glm::vec4 light = glm::mix(c, glm::vec4(1.0f), fadeToWhite);
    p->startColor = {c.r, c.g, c.b, 1.0f};
    p->colorOverLifetime = Gradient{{{0.0f, {c.r, c.g, c.b, 1.0f}},
                                     {0.5f, {light.r, light.g, light.b, 1.0f}},
                                     {1.0f, {light.r, light.g, light.b, 0.0f}}}};
    p->ApplySettings();
  }
  // A gate right after another bursts anew; the sparkles of the first live on.
  if (p->IsPlaying()) p->Stop();
  p->Play();
}

}  // namespace rw::game
