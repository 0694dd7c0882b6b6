// Euler angles along a curve; the axes not driven keep the angles the object woke with.
#include "game/fx/FXRotationCurve.h"

#include "engine/core/Registry.h"

namespace rw::game {

RW_REGISTER_COMPONENT(FXRotationCurve);

void FXRotationCurve::Reflect(Fields& f) {
  ReflectCurve(f);
  f("x", x);
  f("y", y);
  f("z", z);
}

void FXRotationCurve::Awake() {
  originValue = GetTransform().LocalEulerAngles();
}

void FXRotationCurve::Apply() {
  const glm::vec3 e{x ? curValue : originValue.x, y ? curValue : originValue.y,
                    z ? curValue : originValue.z};
  GetTransform().SetLocalEulerAngles(e);
}

}  // namespace rw::game
