// Light intensity along a curve, optionally relative to the authored intensity.
#include "game/fx/FXIntensityCurve.h"

#include "engine/core/Registry.h"

namespace rw::game {

RW_REGISTER_COMPONENT(FXIntensityCurve);

void FXIntensityCurve::Reflect(Fields& f) {
  ReflectCurve(f);
  f("mutiplier", mutiplier);
}

void FXIntensityCurve::Awake() {
  light.Reset(GetComponent<Light>());
  if (light) originValue = light->Intensity();
}

void FXIntensityCurve::Apply() {
  if (light) light->SetIntensity(curValue * (mutiplier ? originValue : 1.0f));
}

}  // namespace rw::game
