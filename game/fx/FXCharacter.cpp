// Registers the character holder.
#include "game/fx/FXCharacter.h"

#include "engine/core/Registry.h"

namespace rw::game {

RW_REGISTER_COMPONENT(FXCharacter);

}  // namespace rw::game
