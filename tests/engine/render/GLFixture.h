// A shared headless GL window for render tests: one context for the whole test binary.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/FrameRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "tests/TestOutput.h"

namespace rw::test {

inline Window* SharedWindow() {
  static std::unique_ptr<Window> window = [] {
    std::string error;
    auto w = Window::CreateHeadless(270, 480, error);
    if (!w) ADD_FAILURE() << "no headless GL context: " << error;
    return w;
  }();
  return window.get();
}

// Mean colour of a small square of pixels around (x, y), y counted from the top.
inline glm::vec3 MeanColor(const Image& img, int cx, int cy, int radius = 2) {
  glm::vec3 sum(0.0f);
  int n = 0;
  for (int y = cy - radius; y <= cy + radius; ++y)
    for (int x = cx - radius; x <= cx + radius; ++x) {
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
      const uint8_t* p = img.At(x, y);
      sum += glm::vec3(p[0], p[1], p[2]) / 255.0f;
      ++n;
    }
  return n ? sum / float(n) : sum;
}

}  // namespace rw::test
