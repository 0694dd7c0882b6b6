// Draws the application icon: a glossy toy ball on a rounded pastel tile, written as a PNG.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Paints the icon pixel by pixel in one pass: a vertical gradient, then either the ball with its
// stripes, shading and highlight or the shadow beneath it. Colours are plain floats from 0 to 1,
// blended with Mix and turned into bytes at the end. The tile's coverage becomes the alpha, so it
// clips all that is drawn on it.
struct Rgb {
  float r, g, b;
};

// t = 0 gives a and t = 1 gives b; t isn't clamped here, so callers keep it in that range.
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Coverage of a rounded square of half-size h and corner radius rad at point (x, y) from its centre.
float RoundedSquare(float x, float y, float h, float rad) {
  const float qx = std::fabs(x) - (h - rad), qy = std::fabs(y) - (h - rad);
  const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - rad;
  // Works in pixels: the edge itself gives 0.5 and the ramp is one pixel wide.
  return std::clamp(0.5f - outside, 0.f, 1.f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_icon OUT.png [SIZE]\n");
    return 2;
  }
  const int size = argc > 2 ? std::atoi(argv[2]) : 256;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return 1;
  const float c = size / 2.f;
  const Rgb tileTop{0.55f, 0.80f, 0.98f}, tileBottom{0.72f, 0.93f, 0.76f};
  const Rgb ballA{1.0f, 0.45f, 0.42f}, ballB{1.0f, 0.82f, 0.30f};
  auto* px = static_cast<Uint8*>(s->pixels);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float fx = x + 0.5f - c, fy = y + 0.5f - c;
      const float tile = RoundedSquare(fx, fy, size * 0.48f, size * 0.18f);
      Rgb col = Mix(tileTop, tileBottom, static_cast<float>(y) / size);
      // Ball: two-tone stripes, soft shading and a highlight.
      const float bx = fx, by = fy + size * 0.02f, br = size * 0.30f;
      const float d = std::hypot(bx, by);
      const float ball = std::clamp(br - d + 0.5f, 0.f, 1.f);
      if (ball > 0) {
        // The colour flips whenever the sine changes sign, about every 0.98 of the radius along x;
        // the 0.4 slants the stripes.
        const float stripe = std::sin((bx + by * 0.4f) / br * 3.2f) > 0 ? 1.f : 0.f;
        Rgb b = Mix(ballA, ballB, stripe);
        // Brightness runs from 1 at the upper left to 0.75 at the lower right, with 0.875 at the
        // centre.
        const float shade = 0.75f + 0.25f * std::clamp(-(bx + by) / (br * 1.4f) + 0.5f, 0.f, 1.f);
        b = {b.r * shade, b.g * shade, b.b * shade};
        const float hl = std::clamp(1.f - std::hypot(bx + br * 0.35f, by + br * 0.4f) / (br * 0.28f), 0.f, 1.f);
        b = Mix(b, {1, 1, 1}, hl * 0.8f);
        // Blending by coverage smooths the ball's rim against the gradient.
        col = Mix(col, b, ball);
      } else {
        // A soft shadow under the ball.
        const float sh = std::clamp(1.f - std::hypot(fx / 1.6f, (fy - br * 1.05f) * 2.2f) / br, 0.f, 1.f);
        col = Mix(col, {0.35f, 0.5f, 0.45f}, sh * 0.35f);
      }
      Uint8* p = px + y * s->pitch + x * 4;
      p[0] = static_cast<Uint8>(col.r * 255);
      p[1] = static_cast<Uint8>(col.g * 255);
      p[2] = static_cast<Uint8>(col.b * 255);
      p[3] = static_cast<Uint8>(tile * 255);
    }
  }
  const int ok = IMG_SavePNG(s, argv[1]);
  SDL_FreeSurface(s);
  if (ok != 0) {
    std::fprintf(stderr, "make_icon: cannot write %s: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  return 0;
}
