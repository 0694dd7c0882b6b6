// World-space text centred on its object: string, colour, alpha, size, line breaks and
// rich-text size tags. One em is fontSize / 10 world units before the object's scale.
#pragma once

#include <memory>
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Font.h"

namespace rw {

class TextMesh : public Component {
 public:
  enum class Alignment { Left, Center, Right };

  static constexpr float kWorldUnitsPerFontSize = 0.1f;

  std::string text;
  Color color;
  float fontSize = 36.0f;
  Alignment alignment = Alignment::Center;
  bool richText = true;
  // Wrap width in world units before scale; 0 means no wrapping.
  float maxWidth = 0.0f;
  float lineSpacing = 1.0f;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  const std::string& Text() const { return text; }
  void SetText(std::string t);
  const Color& GetColor() const { return color; }
  void SetColor(const Color& c) { color = c; }
  float Alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  float FontSize() const { return fontSize; }
  void SetFontSize(float s);

  // The laid-out glyphs (layout units, y down, centred on the origin); null without a font.
  const TextLayoutResult* Layout();
  Font* GetFont() const { return font_.get(); }
  // Null draws nothing (as when no font could be found).
  void SetFont(std::shared_ptr<Font> font) {
    font_ = std::move(font);
    fontChosen_ = true;
    dirty_ = true;
  }
  // Size of the text block in world units before the object's scale.
  glm::vec2 Size();

 private:
  std::shared_ptr<Font> font_;
  TextLayoutResult layout_;
  bool dirty_ = true;
  bool fontChosen_ = false;
};

}  // namespace rw

RW_ENUM_NAMES(rw::TextMesh::Alignment, "Left", "Center", "Right");
