// Happy emoji faces drawn from simple shapes, anti-aliased by supersampling.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rw::emoji {

struct Image {
  int size = 0;
  // Straight (not premultiplied) RGBA, rows top to bottom.
  std::vector<uint8_t> rgba;
  uint8_t Alpha(int x, int y) const { return rgba[size_t(y * size + x) * 4 + 3]; }
  const uint8_t* Pixel(int x, int y) const { return &rgba[size_t(y * size + x) * 4]; }
};

// The names of the faces, in drawing order.
const std::vector<std::string>& Names();
// Draws one face; an unknown name gives an empty image.
Image Draw(const std::string& name, int size);

}  // namespace rw::emoji
