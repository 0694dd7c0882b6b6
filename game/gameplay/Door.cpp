// Door: the entry point the running toy calls on contact.
#include "game/gameplay/Door.h"

#include "engine/core/Registry.h"

namespace rw::game {

RW_REGISTER_COMPONENT(Door);

void Door::TriggerDoorEffect(ToyCharacter& /*player*/) {}

}  // namespace rw::game
