// The outline component.
#include "engine/render/Outline.h"

#include "engine/content/Fields.h"
#include "engine/core/Registry.h"
#include "engine/render/ActiveList.h"

namespace rw {

RW_REGISTER_COMPONENT(Outline);

void Outline::Reflect(Fields& f) {
  f("outlineColor", outlineColor);
  f("outlineWidth", outlineWidth);
}

void Outline::OnEnable() {
  ActiveList<Outline>::Add(this);
}
void Outline::OnDisable() {
  ActiveList<Outline>::Remove(this);
}

}  // namespace rw
