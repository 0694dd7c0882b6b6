// Draws the "drag to play" hand: a white cartoon glove pointing up, with a soft outline.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Signed distances (negative inside), in pixels.
float Capsule(float x, float y, float ax, float ay, float bx, float by, float r) {
  // h is the position along the segment of the point nearest to (x, y), clamped so that the ends
  // become round caps. The two ends must differ, or the division has a zero divisor.
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const float h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.f, 1.f);
  return std::hypot(px - dx * h, py - dy * h) - r;
}
float RoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
  // Shrinks the box by the corner radius, measures to that inner box, then takes r off again. At
  // the palm's centre, at the base size, q is (-32, -18), giving -18 - 34 = -52, the distance to
  // the nearest edge.
  const float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
  return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}

}  // namespace

// Evaluates one signed distance per pixel for the whole hand and turns it into both fill and
// outline coverage, then saves the surface as a PNG.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_hand OUT.png [SIZE]\n");
    return 2;
  }
  const int size = argc > 2 ? std::atoi(argv[2]) : 256;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return 1;
  // All positions are laid out on a 256-pixel canvas and scaled by u.
  const float u = size / 256.f;
  const float outline = 9 * u;
  auto* px = static_cast<Uint8*>(s->pixels);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float fx = x + 0.5f, fy = y + 0.5f;
      // Index finger up, three curled fingers, the thumb across, the palm below.
      float d = Capsule(fx, fy, 112 * u, 40 * u, 112 * u, 130 * u, 22 * u);
      // Taking the smallest distance merges the parts into one silhouette, so no outline appears
      // where they overlap.
      d = std::min(d, Capsule(fx, fy, 150 * u, 120 * u, 150 * u, 140 * u, 19 * u));
      d = std::min(d, Capsule(fx, fy, 184 * u, 128 * u, 184 * u, 146 * u, 18 * u));
      d = std::min(d, Capsule(fx, fy, 214 * u, 138 * u, 214 * u, 156 * u, 16 * u));
      d = std::min(d, Capsule(fx, fy, 80 * u, 150 * u, 62 * u, 118 * u, 18 * u));
      d = std::min(d, RoundBox(fx, fy, 160 * u, 180 * u, 66 * u, 52 * u, 34 * u));
      Uint8* p = px + y * s->pitch + x * 4;
      // Coverage ramps over one pixel around the edge: d = 0 gives 0.5. The second ramp is the
      // same edge moved out by the outline width.
      const float coverFill = std::clamp(0.5f - d, 0.f, 1.f);
      const float coverAll = std::clamp(0.5f - (d - outline), 0.f, 1.f);
      // Fill: white with a cool shade towards the lower right; outline: deep violet.
      const float shade = std::clamp((fx + fy) / (size * 2.2f), 0.f, 1.f);
      float r = 1.f - 0.10f * shade, g = 1.f - 0.08f * shade, b = 1.f - 0.02f * shade;
      const float orr = 0.28f, og = 0.22f, ob = 0.52f;
      // Blends from violet to white by fill coverage, leaving the outer edge to alpha alone.
      r = orr + (r - orr) * coverFill;
      g = og + (g - og) * coverFill;
      b = ob + (b - ob) * coverFill;
      p[0] = static_cast<Uint8>(r * 255);
      p[1] = static_cast<Uint8>(g * 255);
      p[2] = static_cast<Uint8>(b * 255);
      p[3] = static_cast<Uint8>(coverAll * 255);
    }
  }
  const int ok = IMG_SavePNG(s, argv[1]);
  SDL_FreeSurface(s);
  if (ok != 0) {
    std::fprintf(stderr, "make_hand: cannot write %s: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  return 0;
}
