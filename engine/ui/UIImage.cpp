// Quads of an interface image: one for simple and filled images, nine for sliced ones.
#include "engine/ui/UIImage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/render/RenderFields.h"

namespace rw {

// Turns an image's settings into textured quads. Populate picks one of three paths in order: a
// rounded shape when there is no sprite but a corner radius, nine slices for a sliced sprite,
// otherwise a single quad, cropped when filled. The first two share PopulateSliced, and empty
// quads are dropped by AddQuad.
RW_REGISTER_COMPONENT(UIImage);

void UIImage::Reflect(Fields& f) {
  Graphic::Reflect(f);
  f("sprite", sprite);
  f("imageType", imageType);
  f("border", border);
  f("fillMethod", fillMethod);
  f("fillOrigin", fillOrigin);
  f("fillAmount", fillAmount);
  f("cornerRadius", cornerRadius);
}

void UIImage::SetFillAmount(float v) {
  fillAmount = std::clamp(v, 0.0f, 1.0f);
}

// Built on the first call and shared by all images. Colour stays white so the tint shows
// unchanged; only alpha shapes the disc.
Texture& UIImage::RoundedTexture() {
  static Texture texture = [] {
    constexpr int kSize = 64;
    Image img;
    img.width = img.height = kSize;
    img.pixels.assign(size_t(kSize) * kSize * 4, 255);
    const float r = kSize * 0.5f;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
        // Alpha falls over one pixel around the radius of 32: full at distance 31.5, zero at 32.5.
        img.At(x, y)[3] = uint8_t(std::clamp(r - d + 0.5f, 0.0f, 1.0f) * 255.0f + 0.5f);
      }
    }
    return Texture(std::move(img), Texture::Filter::Linear, false);
  }();
  return texture;
}

void UIImage::PopulateSliced(const Rect& r, Texture* tex, glm::vec4 b, glm::vec4 uvB,
                             std::vector<UIQuad>& out) const {
  // Borders that do not fit shrink together, as a too-small nine-slice does.
  const glm::vec2 size = r.size;
  // Borders of 30 and 30 in a width of 40 scale by 2/3 to 20 each, leaving no middle column. The
  // uv borders stay unscaled, so corners shrink instead of being cut.
  const float sx = (b.x + b.z) > size.x && (b.x + b.z) > 0 ? size.x / (b.x + b.z) : 1.0f;
  const float sy = (b.y + b.w) > size.y && (b.y + b.w) > 0 ? size.y / (b.y + b.w) : 1.0f;
  b.x *= sx;
  b.z *= sx;
  b.y *= sy;
  b.w *= sy;
  const glm::vec2 lo = r.min, hi = r.Max();
  const float xs[4] = {lo.x, lo.x + b.x, hi.x - b.z, hi.x};
  const float ys[4] = {lo.y, lo.y + b.y, hi.y - b.w, hi.y};
  const float us[4] = {0.0f, uvB.x, 1.0f - uvB.z, 1.0f};
  // v runs from the top of the image: the bottom edge of the rectangle is v = 1.
  const float vs[4] = {1.0f, 1.0f - uvB.y, uvB.w, 0.0f};
  const glm::vec4 c = color.ToVec4();
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      AddQuad(out, tex, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1]},
              {us[i + 1], vs[j]}, c);
    }
  }
}

void UIImage::Populate(const Rect& r, std::vector<UIQuad>& out) {
  const glm::vec4 c = color.ToVec4();
  Texture* tex = sprite.get();
  if (!tex && cornerRadius > 0.0f) {
    Texture& round = RoundedTexture();
    // A 100 x 40 element with radius 50 gets 20, a pill. Uv borders of 0.5 give each corner a
    // quarter of the disc, and the middle slices stretch its opaque centre.
    const float rad = std::min({cornerRadius, r.size.x * 0.5f, r.size.y * 0.5f});
    PopulateSliced(r, &round, glm::vec4(rad), glm::vec4(0.5f), out);
    return;
  }
  if (imageType == Type::Sliced && tex && tex->Width() > 0 && tex->Height() > 0) {
    const glm::vec4 uvB(border.x / tex->Width(), border.y / tex->Height(), border.z / tex->Width(),
                        border.w / tex->Height());
    PopulateSliced(r, tex, border, uvB, out);
    return;
  }
  glm::vec2 lo = r.min, hi = r.Max();
  glm::vec2 uvLo(0.0f), uvHi(1.0f);
  if (imageType == Type::Filled) {
    // Clamped again because fillAmount is public and can be set without SetFillAmount.
    const float a = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fillMethod == FillMethod::Horizontal) {
      if (fillOrigin == 0) {
        hi.x = lo.x + r.size.x * a;
        uvHi.x = a;
      } else {
        // Position and uv are cropped together, so the image is revealed, not squeezed: width 200
        // at 0.25 keeps the right 50 units, with u from 0.75 to 1.
        lo.x = hi.x - r.size.x * a;
        uvLo.x = 1.0f - a;
      }
    } else if (fillOrigin == 0) {
      hi.y = lo.y + r.size.y * a;
      uvLo.y = 1.0f - a;  // the image's bottom part: v from 1 - a down to 1
    } else {
      lo.y = hi.y - r.size.y * a;
      uvHi.y = a;
    }
  }
  AddQuad(out, tex, lo, hi, uvLo, uvHi, c);
}

}  // namespace rw
