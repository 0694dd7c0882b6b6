// Registers the toy-list holder under its authored name.
#include "game/gameplay/test.h"

#include "engine/core/Registry.h"

namespace rw::game {

RW_REGISTER_COMPONENT_AS(test, "test");

}  // namespace rw::game
