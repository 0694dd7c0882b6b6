// Game-wide settings applied at start-up.
#pragma once

#include "engine/content/Fields.h"

namespace rw::game {

// Binds the frame rate target, 60 by default, and requires it to lie within 1 to 1000.
struct GlobalData {
  int targetFrameRate = 60;

  void Reflect(Fields& f) {
    f("targetFrameRate", targetFrameRate);
    f.Require("targetFrameRate", targetFrameRate >= 1 && targetFrameRate <= 1000,
              "frames per second from 1 to 1000");
  }
};

}  // namespace rw::game
