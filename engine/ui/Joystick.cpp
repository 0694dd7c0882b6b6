// The joystick control's authored fields.
#include "engine/ui/Joystick.h"

#include "engine/content/Fields.h"
#include "engine/core/Registry.h"

namespace rw {

void Joystick::Reflect(Fields& f) { f("handleRange", handleRange); }

RW_REGISTER_COMPONENT(Joystick);

}  // namespace rw
