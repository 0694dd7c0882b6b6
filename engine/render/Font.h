// Fonts rasterised by SDL2_ttf into a glyph atlas, and rich-text layout for world and UI text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include <glm/vec4.hpp>
#include "engine/render/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace rw {

struct Glyph {
  // Quad relative to the pen at the top of the line, in raster pixels.
  glm::vec2 offset{0.0f};
  glm::vec2 size{0.0f};
  // Atlas UVs with v = 0 at the top of the atlas image.
  glm::vec2 uv0{0.0f};
  glm::vec2 uv1{0.0f};
  float advance = 0.0f;
  bool present = false;
};

class Font {
 public:
  // Opens a TTF at the given raster size. Returns null and sets error when it cannot.
  static std::shared_ptr<Font> Open(const std::string& path, int rasterSize, std::string& error);
  // DejaVu Sans Bold found through fontconfig (or its usual path). Null with one warning
  // logged when no font can be found; callers then draw no text.
  static std::shared_ptr<Font> Default();
  // Where Default() looks: fontconfig's answer, else the usual Debian path; empty if neither.
  static std::string FindDefaultPath();

  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

  int RasterSize() const { return rasterSize_; }
  float LineHeight() const { return float(lineSkip_); }
  float Ascent() const { return float(ascent_); }
  const std::string& Path() const { return path_; }

  // Looks a glyph up, rasterising it into the atlas on first use. A codepoint the font lacks
  // gives a glyph with present = false.
  const Glyph& GetGlyph(uint32_t codepoint);
  float Kerning(uint32_t left, uint32_t right);
  Texture& Atlas() { return *atlas_; }

 private:
  Font() = default;
  bool Place(int w, int h, int& x, int& y);

  TTF_Font* font_ = nullptr;
  std::string path_;
  int rasterSize_ = 0;
  int lineSkip_ = 0;
  int ascent_ = 0;
  std::unique_ptr<Texture> atlas_;
  int shelfX_ = 4, shelfY_ = 4, shelfHeight_ = 0;
  std::unordered_map<uint32_t, Glyph> glyphs_;
};

// Decodes one UTF-8 codepoint at text[i] and advances i; malformed bytes give U+FFFD.
uint32_t NextCodepoint(std::string_view text, size_t& i);

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextLayoutOptions {
  // Size of the em in output units; lines are this times the font's line spacing tall.
  float fontSize = 36.0f;
  // Wrap width in output units; 0 or less means no wrapping.
  float maxWidth = 0.0f;
  TextAlign align = TextAlign::Center;
  TextVAlign valign = TextVAlign::Middle;
  // The box the text is aligned in, from its top-left corner; a zero box centres on its origin.
  glm::vec2 box{0.0f};
  float lineSpacing = 1.0f;
  glm::vec4 color{1.0f};
  bool richText = true;
};

struct GlyphQuad {
  // Top-left corner and size in output units, y pointing down.
  glm::vec2 position{0.0f};
  glm::vec2 size{0.0f};
  glm::vec2 uv0{0.0f};
  glm::vec2 uv1{0.0f};
  glm::vec4 color{1.0f};
};

struct TextLayoutResult {
  std::vector<GlyphQuad> quads;
  // Bounds of the laid-out block, y down.
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  int lineCount = 0;
  glm::vec2 Size() const { return max - min; }
};

// Lays out text with line breaks, wrapping, alignment and the rich-text tags <size=60%>,
// <size=N>, </size>, <color=#RRGGBB[AA]> and </color>. Reuses out's storage.
void LayoutText(Font& font, std::string_view text, const TextLayoutOptions& options,
                TextLayoutResult& out);
// Width and height the text would take.
glm::vec2 MeasureText(Font& font, std::string_view text, const TextLayoutOptions& options);

}  // namespace rw
