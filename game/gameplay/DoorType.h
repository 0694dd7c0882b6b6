// What a gate does to the toy that passes through it.
#pragma once

#include <cstdint>

#include "engine/content/Fields.h"

namespace rw::game {

enum class DoorType : int32_t {
  ChangeMoney = 0,
  MultiplyMoney = 1,
  ChangeSpeed = 2,
  ChangeScale = 3,
  Random = 4,
};

// The type's name as authored ("ChangeMoney", ...); "?" for a number outside the enumeration.
const char* DoorTypeName(DoorType type);

}  // namespace rw::game

RW_ENUM_NAMES(rw::game::DoorType, "ChangeMoney", "MultiplyMoney", "ChangeSpeed", "ChangeScale",
              "Random");
