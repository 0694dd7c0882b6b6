// Names of the gate types for traces and messages.
#include "game/gameplay/DoorType.h"

#include <iterator>

namespace rw::game {

const char* DoorTypeName(DoorType type) {
  const auto& names = EnumNames<DoorType>::names;
  const int i = static_cast<int>(type);
  return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "?";
}

}  // namespace rw::game
