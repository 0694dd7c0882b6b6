// Interface text: a cached rich-text layout turned into glyph quads inside the element.
#include "engine/ui/UIText.h"

#include "engine/core/Registry.h"

namespace rw {

// Turns a string into textured glyph quads for the interface's draw list. Populate asks Layout for
// glyph positions inside the rectangle, then flips them into element space and tints them. Layout
// keeps its last result and redoes the work only when the text or an option from Options differs.
// PreferredSize measures on its own and leaves that cached layout alone.
RW_REGISTER_COMPONENT(UIText);

void UIText::Reflect(Fields& f) {
  Graphic::Reflect(f);
  f("text", text);
  f("fontSize", fontSize);
  f("alignment", alignment);
  f("enableWordWrapping", enableWordWrapping);
  f("richText", richText);
  f("lineSpacing", lineSpacing);
}

Font* UIText::GetFont() {
  if (!font_) font_ = Font::Default();
  return font_.get();
}

TextLayoutOptions UIText::Options(glm::vec2 box) const {
  TextLayoutOptions o;
  o.fontSize = fontSize;
  o.maxWidth = enableWordWrapping ? box.x : 0.0f;
  // The enum runs row by row, three to a row, so its order matters here: BottomLeft is 6, giving 6
  // % 3 = 0 for left and 6 / 3 = 2 for bottom.
  const int a = static_cast<int>(alignment);
  o.align = a % 3 == 0 ? TextAlign::Left : a % 3 == 1 ? TextAlign::Center : TextAlign::Right;
  o.valign = a / 3 == 0 ? TextVAlign::Top : a / 3 == 1 ? TextVAlign::Middle : TextVAlign::Bottom;
  o.box = box;
  o.lineSpacing = lineSpacing;
  // White leaves the element's colour to Populate, so a new tint needs no new layout.
  o.color = glm::vec4(1.0f);
  o.richText = richText;
  return o;
}

// Returns a pointer to the cached layout, which a later call with another box or text overwrites
// in place.
const TextLayoutResult* UIText::Layout(glm::vec2 box) {
  Font* font = GetFont();
  if (!font) return nullptr;
  const TextLayoutOptions o = Options(box);
  const bool same = laidOut_ && laidText_ == text && laidOptions_.fontSize == o.fontSize &&
                    laidOptions_.maxWidth == o.maxWidth && laidOptions_.align == o.align &&
                    laidOptions_.valign == o.valign && laidOptions_.box == o.box &&
                    laidOptions_.lineSpacing == o.lineSpacing &&
                    laidOptions_.richText == o.richText;
  if (!same) {
    LayoutText(*font, text, o, layout_);
    laidText_ = text;
    laidOptions_ = o;
    laidOut_ = true;
  }
  return &layout_;
}

glm::vec2 UIText::PreferredSize(float width) {
  Font* font = GetFont();
  if (!font) return glm::vec2(0.0f);
  TextLayoutOptions o = Options(glm::vec2(width, 0.0f));
  o.maxWidth = width > 0.0f && enableWordWrapping ? width : 0.0f;
  return MeasureText(*font, text, o);
}

void UIText::Populate(const Rect& r, std::vector<UIQuad>& out) {
  if (text.empty()) return;
  const TextLayoutResult* layout = Layout(r.size);
  if (!layout) return;
  Texture* atlas = &font_->Atlas();
  const glm::vec4 tint = color.ToVec4();
  // Layout space runs y down from the rectangle's top-left corner.
  const glm::vec2 topLeft(r.min.x, r.Max().y);
  for (const GlyphQuad& g : layout->quads) {
    // With the top at 50, a glyph at y 10 and 20 high spans 20 to 40.
    const glm::vec2 lo(topLeft.x + g.position.x, topLeft.y - g.position.y - g.size.y);
    const glm::vec2 hi(topLeft.x + g.position.x + g.size.x, topLeft.y - g.position.y);
    AddQuad(out, atlas, lo, hi, g.uv0, g.uv1, g.color * tint);
  }
}

}  // namespace rw
