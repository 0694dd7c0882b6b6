// Layer-mask membership.
#pragma once

#include <cstdint>

namespace rw::game {

class LayerMaskUtils {
 public:
  // The layer is taken modulo 32. The bit is tested unsigned, so layer 31 is included when its
  // bit is set, like every other layer.
  static bool Includes(std::uint32_t mask, int layer) {
    return ((mask >> (static_cast<std::uint32_t>(layer) & 31u)) & 1u) != 0;
  }
};

}  // namespace rw::game
