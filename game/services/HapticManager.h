// The haptics service: one copy of the "SYS Haptic Manager" resource, kept across scene loads.
// Disabling its component silences every haptic.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/services/Haptics.h"

namespace rw::game {

class HapticManager : public Component {
 public:
  static constexpr const char* kResourceName = "SYS Haptic Manager";

  // Created from the resource on first use. Throws ContentError when it is missing or broken.
  static HapticManager& Instance();

  void Trigger(HapticKind type);
  void Trigger(int32_t type) { Trigger(static_cast<HapticKind>(type)); }

 private:
  static inline Ref<HapticManager> instance;
};

}  // namespace rw::game
