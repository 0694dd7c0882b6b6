// The world text component.
#include "engine/render/TextMesh.h"

#include "engine/content/Fields.h"
#include "engine/core/Registry.h"
#include "engine/render/ActiveList.h"

namespace rw {

// Lays out world text lazily: changes only set dirty_, and the next Layout() or Size() call
// rebuilds the cached glyphs once. Colour and alpha stay out of the cache.
RW_REGISTER_COMPONENT(TextMesh);

void TextMesh::Reflect(Fields& f) {
  f("text", text);
  f("color", color);
  f("fontSize", fontSize);
  f("alignment", alignment);
  f("richText", richText);
  f("maxWidth", maxWidth);
  f("lineSpacing", lineSpacing);
  // Reading writes the fields directly, past the setters that would mark the layout stale.
  if (f.Reading()) dirty_ = true;
}

void TextMesh::OnEnable() {
  // The default font is taken only if SetFont() was never called, so a deliberate null stays null.
  if (!font_ && !fontChosen_) font_ = Font::Default();
  ActiveList<TextMesh>::Add(this);
}

void TextMesh::OnDisable() {
  ActiveList<TextMesh>::Remove(this);
}

void TextMesh::SetText(std::string t) {
  if (t == text) return;
  text = std::move(t);
  dirty_ = true;
}

void TextMesh::SetFontSize(float s) {
  if (s == fontSize) return;
  fontSize = s;
  dirty_ = true;
}

const TextLayoutResult* TextMesh::Layout() {
  if (!font_) return nullptr;
  if (dirty_) {
    TextLayoutOptions o;
    o.fontSize = fontSize;
    // The layout works in units of a tenth of a world unit, so a wrap width of 5 becomes 50;
    // Size() converts back.
    o.maxWidth = maxWidth > 0 ? maxWidth / kWorldUnitsPerFontSize : 0.0f;
    o.align = alignment == Alignment::Left    ? TextAlign::Left
              : alignment == Alignment::Right ? TextAlign::Right
                                              : TextAlign::Center;
    o.valign = TextVAlign::Middle;
    o.richText = richText;
    o.lineSpacing = lineSpacing;
    // White glyphs: the colour and alpha are applied at draw time so changing them is free.
    o.color = glm::vec4(1.0f);
    LayoutText(*font_, text, o, layout_);
    dirty_ = false;
  }
  return &layout_;
}

glm::vec2 TextMesh::Size() {
  const TextLayoutResult* l = Layout();
  return l ? l->Size() * kWorldUnitsPerFontSize : glm::vec2(0.0f);
}

}  // namespace rw
