// Constant spin about the object's own axes.
#include "game/gameplay/RotateSelf.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace rw::game {

RW_REGISTER_COMPONENT(RotateSelf);

void RotateSelf::Reflect(Fields& f) {
  f("rotateSpeed", rotateSpeed);
  f("isRotate", isRotate);
  f("rotateAxis", rotateAxis);
}

void RotateSelf::Update() {
  if (isRotate) GetTransform().Rotate(rotateAxis * (rotateSpeed * Time::DeltaTime()), Space::Self);
}

}  // namespace rw::game
