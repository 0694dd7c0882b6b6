// Game-wide settings applied at start-up.
#pragma once

#include "engine/content/Fields.h"

namespace rw::game {

struct GlobalData {
  int targetFrameRate = 60;

  void Reflect(Fields& f) { f("targetFrameRate", targetFrameRate); }
};

}  // namespace rw::game
