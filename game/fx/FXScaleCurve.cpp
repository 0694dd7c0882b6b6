// Uniform scale along a curve, optionally relative to the authored scale.
#include "game/fx/FXScaleCurve.h"

#include "engine/core/Registry.h"

namespace rw::game {

RW_REGISTER_COMPONENT(FXScaleCurve);

void FXScaleCurve::Reflect(Fields& f) {
  ReflectCurve(f);
  f("mutiplier", mutiplier);
}

void FXScaleCurve::Awake() {
  originValue = GetTransform().LocalScale();
}

void FXScaleCurve::Apply() {
  GetTransform().SetLocalScale(curValue * (mutiplier ? originValue : glm::vec3(1.0f)));
}

}  // namespace rw::game
