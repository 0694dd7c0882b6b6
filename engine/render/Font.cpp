// Glyph atlas filling and rich-text layout.
#include "engine/render/Font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <glm/common.hpp>

namespace rw {

namespace {

// Rasterises glyphs on demand into one growing atlas and turns marked-up text into positioned
// quads that refer to it. Open() loads a font and fills the atlas with common characters;
// GetGlyph() caches the rest, asking Place() for room. LayoutText() decodes the text into styled
// items, breaks them into lines, aligns the block and emits the quads. The cache and the atlas
// change together: growing the image also rescales the UVs of the glyphs already cached.
constexpr int kAtlasSize = 1024;
// Limits the height; the width stays at kAtlasSize. Doubling from 1024 rows reaches it in two
// steps.
constexpr int kAtlasMax = 4096;
// Empty texels around each glyph.
constexpr int kPad = 4;
constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool EnsureTTF() {
  // TTF_Init() counts its calls, so a library that is already up is left alone.
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    spdlog::warn("font: cannot start SDL_ttf: {}", TTF_GetError());
    return false;
  }
  return true;
}

}  // namespace

uint32_t NextCodepoint(std::string_view s, size_t& i) {
  // The caller guarantees i < s.size(). Each path moves i forward by at least one byte, so a
  // decoding loop ends.
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // The lead byte's top bits give the number of continuation bytes: 110 means 1, 1110 means 2,
  // 11110 means 3. A stray continuation byte or another pattern gives -1.
  int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  // A sequence cut off by the end of the text consumes only its lead byte, and the reads below
  // stay inside s.
  if (extra < 0 || i + size_t(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload bits. For the bytes C3 97, extra is 1, the mask 0x1F
  // and cp starts at 3; the loop then makes (3 << 6) | 0x17 = 0xD7, the multiplication sign.
  uint32_t cp = c & (0x3Fu >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
    if ((cc & 0xC0) != 0x80) {
      // Stops in front of the byte that broke the sequence, so a letter after a damaged character
      // is still decoded.
      i += size_t(k);
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3Fu);
  }
  i += size_t(extra) + 1;
  return cp;
}

std::shared_ptr<Font> Font::Open(const std::string& path, int rasterSize, std::string& error) {
  if (!EnsureTTF()) {
    error = "font: SDL_ttf is not available";
    return nullptr;
  }
  TTF_Font* ttf = TTF_OpenFont(path.c_str(), rasterSize);
  if (!ttf) {
    error = path + ": cannot open font (" + TTF_GetError() + ")";
    return nullptr;
  }
  // The constructor is private, so std::make_shared cannot be used. The Font takes over the handle
  // and its destructor closes it.
  std::shared_ptr<Font> font(new Font());
  font->font_ = ttf;
  font->path_ = path;
  font->rasterSize_ = rasterSize;
  font->lineSkip_ = TTF_FontLineSkip(ttf);
  font->ascent_ = TTF_FontAscent(ttf);
  Image atlas;
  atlas.width = atlas.height = kAtlasSize;
  atlas.pixels.assign(size_t(kAtlasSize) * kAtlasSize * 4, 0);
  // White texels with coverage in alpha, so tinting is a plain multiply.
  for (size_t p = 0; p < atlas.pixels.size(); p += 4)
    atlas.pixels[p] = atlas.pixels[p + 1] = atlas.pixels[p + 2] = 255;
  // Mipmaps keep small and distant text from shimmering; the padding keeps their levels
  // from bleeding between glyphs.
  font->atlas_ = std::make_unique<Texture>(std::move(atlas), Texture::Filter::Linear, true);
  // The glyphs the game's texts use are placed now, so the atlas (and its mipmaps) is uploaded
  // once at its first draw rather than again whenever a new letter first shows up mid-run:
  // printable ASCII, the Latin-1 letters of the shipped languages (and × and ÷), the arrows of
  // the speed and size gates, and the star and cog of the interface.
  for (uint32_t cp = 0x20; cp < 0x7F; ++cp) font->GetGlyph(cp);
  for (uint32_t cp = 0xA1; cp <= 0xFF; ++cp) font->GetGlyph(cp);
  for (uint32_t cp : {0x2191u, 0x2193u, 0x2605u, 0x2699u}) font->GetGlyph(cp);
  return font;
}

std::string Font::FindDefaultPath() {
  // A fixed command line: nothing from outside reaches the shell.
  if (FILE* pipe = popen("fc-match -f '%{file}' 'DejaVu Sans:bold' 2>/dev/null", "r")) {
    char buffer[1024] = {};
    size_t n = fread(buffer, 1, sizeof(buffer) - 1, pipe);
    pclose(pipe);
    std::string path(buffer, n);
    // The error_code overload reports a bad path as false instead of throwing.
    std::error_code ec;
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) return path;
  }
  std::error_code ec;
  if (std::filesystem::is_regular_file(kDefaultFontPath, ec)) return kDefaultFontPath;
  return {};
}

std::shared_ptr<Font> Font::Default() {
  static bool tried = false;
  static std::shared_ptr<Font> font;
  if (tried) return font;
  // Set before the search, so a failure is remembered too: later calls return null without
  // searching or warning again.
  tried = true;
  std::string path = FindDefaultPath();
  if (path.empty()) {
    spdlog::warn("font: DejaVu Sans Bold not found (fontconfig or {}); texts are not drawn",
                 kDefaultFontPath);
    return nullptr;
  }
  std::string error;
  font = Open(path, 64, error);
  if (!font) spdlog::warn("font: {}; texts are not drawn", error);
  return font;
}

Font::~Font() {
  // TTF_Quit() tears down what a font depends on, so a font that outlives it must not be closed
  // any more.
  if (font_ && TTF_WasInit()) TTF_CloseFont(font_);
}

// Shelf packing: glyphs go left to right on a shelf as tall as its tallest glyph, and a full row
// starts a new shelf below. A glyph placed at x = 100 with w = 30 puts the next at 134. False
// means the atlas cannot grow further.
bool Font::Place(int w, int h, int& x, int& y) {
  Image& img = atlas_->MutablePixels();
  for (;;) {
    if (shelfX_ + w + kPad > img.width) {
      shelfX_ = 1;
      shelfY_ += shelfHeight_ + kPad;
      shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPad <= img.height && w + 2 * kPad <= img.width) break;
    if (img.height >= kAtlasMax) return false;
    // Grow downward: existing texels keep their pixel place, only UVs are rescaled.
    int newHeight = img.height * 2;
    img.pixels.resize(size_t(img.width) * newHeight * 4, 0);
    for (size_t p = size_t(img.width) * img.height * 4; p < img.pixels.size(); p += 4)
      img.pixels[p] = img.pixels[p + 1] = img.pixels[p + 2] = 255;
    // Going from 1024 to 2048 rows gives 0.5: a glyph at v = 0.5, row 512, is still at row 512
    // with v = 0.25.
    float ratio = float(img.height) / float(newHeight);
    for (auto& [cp, g] : glyphs_) {
      g.uv0.y *= ratio;
      g.uv1.y *= ratio;
    }
    img.height = newHeight;
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + kPad;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

// Failures are cached like successes, so a missing glyph is looked up in the font once. References
// into an unordered_map survive later insertions, so the result stays valid while the font lives.
const Glyph& Font::GetGlyph(uint32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphIsProvided32(font_, cp) &&
      TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
    g.advance = float(advance);
    g.present = true;
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(font_, cp, white);
    SDL_Surface* surf = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (surf) {
      SDL_LockSurface(surf);
      auto alphaAt = [&](int x, int y) {
        return static_cast<uint8_t*>(surf->pixels)[y * surf->pitch + x * 4 + 3];
      };
      // Finds the tight box of texels with coverage, so no empty margin is stored. The box starts
      // inverted: a blank glyph such as a space leaves x1 at -1, takes no atlas room and keeps its
      // advance.
      int x0 = surf->w, y0 = surf->h, x1 = -1, y1 = -1;
      for (int y = 0; y < surf->h; ++y)
        for (int x = 0; x < surf->w; ++x)
          if (alphaAt(x, y)) {
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
          }
      int w = x1 - x0 + 1, h = y1 - y0 + 1;
      int ax = 0, ay = 0;
      if (x1 >= 0 && Place(w, h, ax, ay)) {
        Image& img = atlas_->MutablePixels();
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) img.At(ax + x, ay + y)[3] = alphaAt(x0 + x, y0 + y);
        atlas_->MarkDirty();
        g.offset = {float(x0), float(y0)};
        g.size = {float(w), float(h)};
        // The image size is read after Place(), which may have grown it. g is not in the cache
        // yet, so the rescaling there did not touch it.
        g.uv0 = {float(ax) / img.width, float(ay) / img.height};
        g.uv1 = {float(ax + w) / img.width, float(ay + h) / img.height};
      } else if (x1 >= 0) {
        spdlog::warn("font: glyph atlas of {} is full; U+{:04X} is not drawn", path_, cp);
      }
      SDL_UnlockSurface(surf);
      SDL_FreeSurface(surf);
    }
  }
  return glyphs_.emplace(cp, g).first->second;
}

float Font::Kerning(uint32_t left, uint32_t right) {
  return float(TTF_GetFontKerningSizeGlyphs32(font_, left, right));
}

namespace {

// One character with its markup resolved. scale is relative to the base font size, 1 for unmarked
// text.
struct Item {
  uint32_t cp;
  float scale;
  glm::vec4 color;
};

// Covers items [begin, end); the newline or space the line was broken at is left out. Measures are
// in output units.
struct Line {
  size_t begin, end;
  float width;
  float height;
  float ascent;
};

// Parses a tag starting at text[i] == '<'. On success updates the style stacks, moves i past
// the '>' and returns true; an unknown or malformed tag is left as literal text.
bool ParseTag(std::string_view text, size_t& i, float baseSize, std::vector<float>& sizes,
              std::vector<glm::vec4>& colors) {
  size_t close = text.find('>', i);
  if (close == std::string_view::npos) return false;
  std::string_view tag = text.substr(i + 1, close - i - 1);
  // substr() clamps to the tag's length, so a tag shorter than the prefix simply does not match.
  auto starts = [&](std::string_view p) { return tag.substr(0, p.size()) == p; };
  if (tag == "/size") {
    // The bottom entry is the base style and is never popped, so back() stays valid after an
    // unmatched closing tag.
    if (sizes.size() > 1) sizes.pop_back();
  } else if (tag == "/color") {
    if (colors.size() > 1) colors.pop_back();
  } else if (starts("size=")) {
    // strtof() needs a terminated string, which a string_view does not promise; unit below points
    // into this copy.
    std::string value(tag.substr(5));
    if (value.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(value.c_str(), &end);
    if (end == value.c_str()) return false;
    std::string_view unit(end);
    // Percent and em multiply the enclosing size, while px and plain numbers replace it: 50%
    // inside 50% gives 0.25, and 18 at a base of 36 gives 0.5.
    if (unit == "%")
      sizes.push_back(sizes.back() * v / 100.0f);
    else if (unit == "em")
      sizes.push_back(sizes.back() * v);
    else if (unit.empty() || unit == "px")
      sizes.push_back(baseSize > 0 ? v / baseSize : 1.0f);
    else
      return false;
  } else if (starts("color=#")) {
    std::string_view hex = tag.substr(7);
    if (hex.size() != 6 && hex.size() != 8) return false;
    unsigned value = 0;
    for (char ch : hex) {
      int d = ch >= '0' && ch <= '9'   ? ch - '0'
              : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
              : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                       : -1;
      if (d < 0) return false;
      value = value * 16 + unsigned(d);
    }
    // Without alpha digits the colour is opaque: FF8000 becomes FF8000FF, about (1, 0.5, 0, 1).
    if (hex.size() == 6) value = (value << 8) | 0xFF;
    glm::vec4 c(float((value >> 24) & 0xFF) / 255.0f, float((value >> 16) & 0xFF) / 255.0f,
                float((value >> 8) & 0xFF) / 255.0f, float(value & 0xFF) / 255.0f);
    colors.push_back(c);
  } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
    // The font is bold already; italics are not drawn differently.
  } else {
    return false;
  }
  i = close + 1;
  return true;
}

}  // namespace

void LayoutText(Font& font, std::string_view text, const TextLayoutOptions& o,
                TextLayoutResult& out) {
  out.quads.clear();
  out.min = out.max = glm::vec2(0.0f);
  out.lineCount = 0;
  // Converts raster pixels to output units: a size of 36 with a font rasterised at 64 gives
  // 0.5625.
  const float unit = o.fontSize / float(font.RasterSize());

  // Scratch storage for each thread that keeps its capacity between calls, so repeated layouts
  // rarely allocate.
  static thread_local std::vector<Item> items;
  static thread_local std::vector<Line> lines;
  static thread_local std::vector<float> sizes;
  static thread_local std::vector<glm::vec4> colors;
  items.clear();
  lines.clear();
  sizes.assign(1, 1.0f);
  colors.assign(1, o.color);

  for (size_t i = 0; i < text.size();) {
    // An accepted tag yields no item; a rejected one falls through and its '<' is laid out as a
    // character.
    if (o.richText && text[i] == '<' && ParseTag(text, i, o.fontSize, sizes, colors)) continue;
    uint32_t cp = NextCodepoint(text, i);
    if (cp == '\r') continue;
    items.push_back({cp, sizes.back(), colors.back()});
  }

  // Break into lines at newlines and, when wrapping, at the last space that fits.
  auto advanceOf = [&](size_t k) {
    // The advance includes kerning towards the right neighbour, except in front of a newline.
    const Item& it = items[k];
    if (it.cp == '\n') return 0.0f;
    float a = font.GetGlyph(it.cp).advance;
    if (k + 1 < items.size() && items[k + 1].cp != '\n') a += font.Kerning(it.cp, items[k + 1].cp);
    return a * unit * it.scale;
  };
  size_t begin = 0;
  // The <= lets an empty text, or one ending in a newline, still produce a final empty line with a
  // height.
  while (begin <= items.size()) {
    float x = 0.0f;
    size_t k = begin;
    size_t lastSpace = SIZE_MAX;
    float widthAtSpace = 0.0f;
    size_t end = items.size();
    size_t next = items.size() + 1;
    for (; k < items.size(); ++k) {
      if (items[k].cp == '\n') {
        end = k;
        next = k + 1;
        break;
      }
      float a = advanceOf(k);
      // k > begin keeps at least one character on a line, so a glyph wider than maxWidth cannot
      // stall the loop. Without a space to break at, the word is cut and item k opens the next
      // line.
      if (o.maxWidth > 0 && x + a > o.maxWidth && k > begin) {
        if (lastSpace != SIZE_MAX) {
          end = lastSpace;
          next = lastSpace + 1;
          x = widthAtSpace;
        } else {
          end = k;
          next = k;
        }
        break;
      }
      if (items[k].cp == ' ') {
        lastSpace = k;
        widthAtSpace = x;
      }
      x += a;
    }
    if (k == items.size()) {
      end = items.size();
      next = items.size() + 1;
    }
    // Trailing spaces do not count towards the width used for alignment.
    float width = 0.0f;
    float maxScale = 0.0f;
    for (size_t j = begin; j < end; ++j) maxScale = std::max(maxScale, items[j].scale);
    size_t trimmed = end;
    while (trimmed > begin && items[trimmed - 1].cp == ' ') --trimmed;
    for (size_t j = begin; j < trimmed; ++j) width += advanceOf(j);
    // An empty line has no items to measure and takes the base size.
    if (maxScale == 0.0f) maxScale = sizes.front();
    lines.push_back({begin, end, width, font.LineHeight() * unit * maxScale * o.lineSpacing,
                     font.Ascent() * unit * maxScale});
    begin = next;
  }

  float blockHeight = 0.0f;
  for (const Line& l : lines) blockHeight += l.height;
  float y = 0.0f;
  switch (o.valign) {
    case TextVAlign::Top:
      y = 0.0f;
      break;
    case TextVAlign::Middle:
      // With a zero box this is minus half the block, which centres it on the origin. A block of
      // 80 in a box of 100 starts at y = 10.
      y = (o.box.y - blockHeight) * 0.5f;
      break;
    case TextVAlign::Bottom:
      y = o.box.y - blockHeight;
      break;
  }
  bool first = true;
  for (const Line& l : lines) {
    float x = 0.0f;
    switch (o.align) {
      case TextAlign::Left:
        x = 0.0f;
        break;
      case TextAlign::Center:
        x = (o.box.x - l.width) * 0.5f;
        break;
      case TextAlign::Right:
        x = o.box.x - l.width;
        break;
    }
    glm::vec2 lineMin(x, y), lineMax(x + l.width, y + l.height);
    if (first) {
      out.min = lineMin;
      out.max = lineMax;
      first = false;
    } else {
      out.min = glm::min(out.min, lineMin);
      out.max = glm::max(out.max, lineMax);
    }
    for (size_t j = l.begin; j < l.end; ++j) {
      const Item& it = items[j];
      const Glyph& g = font.GetGlyph(it.cp);
      float s = unit * it.scale;
      if (g.present && g.size.x > 0) {
        // Smaller glyphs share the baseline of the line's largest ones.
        float baseline = y + l.ascent;
        GlyphQuad q;
        // Offsets count from the top of the glyph's own line, so its own ascent is taken off the
        // shared baseline. If full-size text has an ascent of 40, text at 60% has 24 and starts 16
        // lower.
        q.position = {x + g.offset.x * s, baseline - font.Ascent() * s + g.offset.y * s};
        q.size = g.size * s;
        q.uv0 = g.uv0;
        q.uv1 = g.uv1;
        q.color = it.color;
        out.quads.push_back(q);
      }
      // Blank glyphs emit no quad but still move the pen.
      x += advanceOf(j);
    }
    y += l.height;
    ++out.lineCount;
  }
}

glm::vec2 MeasureText(Font& font, std::string_view text, const TextLayoutOptions& options) {
  static thread_local TextLayoutResult scratch;
  LayoutText(font, text, options, scratch);
  return scratch.Size();
}

}  // namespace rw
