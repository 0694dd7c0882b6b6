// The light component.
#include "engine/render/Light.h"

#include "engine/content/Fields.h"
#include "engine/core/Registry.h"
#include "engine/render/ActiveList.h"

namespace rw {

// Enabled lights sit in one shared list, joined in OnEnable and left in OnDisable, and Main picks
// from it.
RW_REGISTER_COMPONENT(Light);

void Light::Reflect(Fields& f) {
  f("color", color);
  f("intensity", intensity);
  f("shadows", shadows);
  f("shadowStrength", shadowStrength);
  f("ambientSky", ambientSky);
  f("ambientGround", ambientGround);
}

void Light::OnEnable() {
  ActiveList<Light>::Add(this);
}
void Light::OnDisable() {
  ActiveList<Light>::Remove(this);
}

// Null when no light is enabled, so check the result; with several enabled, the list's front one
// is returned.
Light* Light::Main() {
  auto& all = ActiveList<Light>::Items();
  return all.empty() ? nullptr : all.front();
}

}  // namespace rw
