// The emoji faces: a shaded disc with eyes and a mouth chosen per face.
#include "tools/emoji/EmojiArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/glm.hpp>

namespace rw::emoji {
namespace {

// Coordinates run from -1 to 1, y up.
using Shape = std::function<bool(glm::vec2)>;
using Paint = std::function<glm::vec3(glm::vec2)>;

// Renders one emoji face into an RGBA image. Build picks a stack of layers by name, each pairing a
// yes-or-no test for a point with a colour for that point, and lists them from bottom to top. Draw
// walks that stack from the top for each sample, so the order of the pushes decides what hides
// what. The shape helpers return closures that hold their own copies of their parameters, so they
// can be combined and kept after the helper returns. A name Build doesn't know yields no layers,
// which Draw turns into an empty image.
struct Layer {
  Shape shape;
  Paint paint;
};

Paint Flat(uint32_t hex) {
  const glm::vec3 c{((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f,
                    (hex & 255) / 255.0f};
  return [c](glm::vec2) { return c; };
}

Shape Disc(glm::vec2 c, float r) {
  return [=](glm::vec2 p) { return glm::distance(p, c) <= r; };
}

Shape Ellipse(glm::vec2 c, glm::vec2 r) {
  return [=](glm::vec2 p) {
    // Dividing by the radii turns the ellipse into a unit circle, so neither radius may be zero.
    // With radii 0.1 and 0.17, a point 0.1 to the right of the centre gives d = (1, 0), just on
    // the edge.
    const glm::vec2 d = (p - c) / r;
    return glm::dot(d, d) <= 1.0f;
  };
}

// A band of width w along the lower half of a circle: a smile, or with `up` an arch (a closed,
// happy eye).
Shape Arc(glm::vec2 c, float r, float w, bool up) {
  return [=](glm::vec2 p) {
    const float d = glm::distance(p, c);
    if (std::abs(d - r) > w * 0.5f) return false;
    return up ? p.y >= c.y : p.y <= c.y;
  };
}

// The lower half of a disc, cut flat at `cut` above its centre: an open laughing mouth.
Shape Mouth(glm::vec2 c, float r, float cut) {
  return [=](glm::vec2 p) { return glm::distance(p, c) <= r && p.y <= c.y + cut; };
}

Shape Heart(glm::vec2 c, float s) {
  return [=](glm::vec2 p) {
    // Tests the implicit heart curve (x² + y² - 1)³ = x²y³, negative inside. The scale and the
    // 0.25 shift put the tip about 1.09 s below c and the notch about 0.65 s above it.
    const glm::vec2 q = (p - c) / s;
    const float x = q.x * 1.15f, y = q.y * 1.15f + 0.25f;
    const float a = x * x + y * y - 1.0f;
    return a * a * a - x * x * y * y * y <= 0.0f;
  };
}

Shape Star(glm::vec2 c, float r) {
  return [=](glm::vec2 p) {
    // Inside when the winding of the ten-point outline crosses an odd number of times.
    glm::vec2 pts[10];
    for (int i = 0; i < 10; ++i) {
      // Starts straight up and steps 36 degrees; even points lie on the outer radius, odd ones at
      // 0.45 of it.
      const float ang = 3.14159265f * (0.5f + i * 0.2f);
      const float rad = (i % 2 == 0) ? r : r * 0.45f;
      pts[i] = c + rad * glm::vec2(std::cos(ang), std::sin(ang));
    }
    bool inside = false;
    for (int i = 0, j = 9; i < 10; j = i++) {
      // The first test passes only when the edge's ends lie on opposite sides of the horizontal
      // through p, so the division below it never meets two equal heights.
      if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
          p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
        inside = !inside;
    }
    return inside;
  };
}

Shape And(Shape a, Shape b) {
  return [=](glm::vec2 p) { return a(p) && b(p); };
}

constexpr uint32_t kInk = 0x5C3A1E, kMouth = 0x8B2E2E, kTongue = 0xFF6B81, kTeeth = 0xFFFFFF,
                   kBlush = 0xFF8A80;

std::vector<Layer> Face() {
  // Lit from the upper left: bright yellow falling to a warm orange rim.
  Paint shade = [](glm::vec2 p) {
    // The distance is measured from the light spot, not the disc's centre. At the centre t is
    // about 0.37, and squaring it to 0.14 keeps most of the face yellow.
    const float t = std::clamp(glm::distance(p, glm::vec2(-0.3f, 0.35f)) / 1.25f, 0.0f, 1.0f);
    return glm::mix(glm::vec3(1.0f, 0.90f, 0.35f), glm::vec3(0.96f, 0.62f, 0.0f), t * t);
  };
  // The darker, slightly larger disc goes first, so only a ring 0.06 wide shows around the shaded
  // one.
  return {{Disc({0, 0}, 0.94f), Flat(0xE08600)}, {Disc({0, 0}, 0.88f), shade}};
}

void Blush(std::vector<Layer>& l) {
  l.push_back({Ellipse({-0.55f, -0.12f}, {0.16f, 0.09f}), Flat(kBlush)});
  l.push_back({Ellipse({0.55f, -0.12f}, {0.16f, 0.09f}), Flat(kBlush)});
}

void LaughMouth(std::vector<Layer>& l, float r) {
  const glm::vec2 c{0, -0.18f};
  l.push_back({Mouth(c, r, 0.0f), Flat(kMouth)});
  // Teeth and tongue are cut by the same mouth shape, since the tongue's ellipse reaches 1.13 r
  // below c and would otherwise spill over the lip. Both must follow the mouth layer to be seen.
  l.push_back(
      {And(Mouth(c, r, 0.0f), [c](glm::vec2 p) { return p.y >= c.y - 0.1f; }), Flat(kTeeth)});
  l.push_back({And(Mouth(c, r, 0.0f), Ellipse({0, c.y - r * 0.78f}, {r * 0.55f, r * 0.35f})),
               Flat(kTongue)});
}

std::vector<Layer> Build(const std::string& name) {
  std::vector<Layer> l = Face();
  if (name == "grin") {
    l.push_back({Ellipse({-0.32f, 0.28f}, {0.1f, 0.17f}), Flat(kInk)});
    l.push_back({Ellipse({0.32f, 0.28f}, {0.1f, 0.17f}), Flat(kInk)});
    Blush(l);
    LaughMouth(l, 0.48f);
  } else if (name == "laugh") {
    l.push_back({Arc({-0.32f, 0.2f}, 0.16f, 0.08f, true), Flat(kInk)});
    l.push_back({Arc({0.32f, 0.2f}, 0.16f, 0.08f, true), Flat(kInk)});
    Blush(l);
    LaughMouth(l, 0.56f);
  } else if (name == "hearts") {
    l.push_back({Heart({-0.34f, 0.26f}, 0.24f), Flat(0xFF2D55)});
    l.push_back({Heart({0.34f, 0.26f}, 0.24f), Flat(0xFF2D55)});
    l.push_back({Arc({0, -0.05f}, 0.45f, 0.09f, false), Flat(kInk)});
  } else if (name == "stars") {
    l.push_back({Star({-0.34f, 0.26f}, 0.25f), Flat(0xFF6A00)});
    l.push_back({Star({0.34f, 0.26f}, 0.25f), Flat(0xFF6A00)});
    LaughMouth(l, 0.42f);
  } else if (name == "wink") {
    l.push_back({Ellipse({-0.32f, 0.28f}, {0.1f, 0.17f}), Flat(kInk)});
    l.push_back({Arc({0.32f, 0.22f}, 0.15f, 0.08f, true), Flat(kInk)});
    Blush(l);
    l.push_back({Arc({0, -0.05f}, 0.42f, 0.09f, false), Flat(kInk)});
    // At x = 0.16 the middle of the smile line is near y = -0.44, so the cut at -0.43 makes the
    // tongue hang from it.
    l.push_back(
        {And(Ellipse({0.16f, -0.5f}, {0.13f, 0.16f}), [](glm::vec2 p) { return p.y < -0.43f; }),
         Flat(kTongue)});
  } else {
    return {};
  }
  return l;
}

}  // namespace

const std::vector<std::string>& Names() {
  // Each name here needs a matching branch in Build, or its face comes out empty.
  static const std::vector<std::string> names = {"grin", "laugh", "hearts", "stars", "wink"};
  return names;
}

Image Draw(const std::string& name, int size) {
  Image img;
  const std::vector<Layer> layers = Build(name);
  if (layers.empty() || size <= 0) return img;
  img.size = size;
  img.rgba.assign(size_t(size) * size * 4, 0);
  constexpr int kSub = 4;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      glm::vec3 sum(0.0f);
      float cover = 0.0f;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          // Samples sit at the centres of a 4 by 4 grid inside the pixel. The y term is flipped
          // because rows run downwards while shapes use y up.
          const glm::vec2 p{((x + (sx + 0.5f) / kSub) / size) * 2.0f - 1.0f,
                            1.0f - ((y + (sy + 0.5f) / kSub) / size) * 2.0f};
          // The topmost layer that covers the sample decides its colour.
          for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            if (it->shape(p)) {
              sum += it->paint(p);
              cover += 1.0f;
              break;
            }
          }
        }
      }
      uint8_t* px = &img.rgba[size_t(y * size + x) * 4];
      if (cover > 0.0f) {
        // Averages over the covered samples only, so rim pixels keep their full colour and alpha
        // alone carries the coverage. With 8 of 16 samples covered, alpha is 128.
        const glm::vec3 c = sum / cover;
        px[0] = uint8_t(std::lround(c.r * 255));
        px[1] = uint8_t(std::lround(c.g * 255));
        px[2] = uint8_t(std::lround(c.b * 255));
        px[3] = uint8_t(std::lround(cover / (kSub * kSub) * 255));
      }
    }
  }
  return img;
}

}  // namespace rw::emoji
