// Registers the Bezier helper as a component type.
#include "game/utils/Bezier.h"

#include "engine/core/Registry.h"

namespace rw::game {

RW_REGISTER_COMPONENT_AS(Bezier, "Bezier");

}  // namespace rw::game
