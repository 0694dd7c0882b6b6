// An interface text: string, size, colour, alignment in its rectangle, wrapping and rich text.
#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"

namespace rw {

class UIText : public Graphic {
 public:
  enum class Alignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
  };

  std::string text;
  // The em size in canvas units.
  float fontSize = 36.0f;
  Alignment alignment = Alignment::TopLeft;
  // Wraps at the rectangle's width; off, lines run on past it.
  bool enableWordWrapping = true;
  // Line breaks always apply; rich text adds <size=60%>, <size=N>, <color=#RRGGBB>.
  bool richText = true;
  float lineSpacing = 1.0f;

  UIText() { raycastTarget = false; }

  void Reflect(Fields& f) override;
  void Populate(const Rect& local, std::vector<UIQuad>& out) override;

  const std::string& Text() const { return text; }
  void SetText(std::string t) { text = std::move(t); }
  float FontSize() const { return fontSize; }
  void SetFontSize(float s) { fontSize = s; }

  // The size the text takes when laid out in a rectangle of the given width (0: no wrapping).
  glm::vec2 PreferredSize(float width = 0.0f);
  // The last layout (canvas units, y down from the rectangle's top-left); null without a font.
  const TextLayoutResult* Layout(glm::vec2 box);
  Font* GetFont();

 private:
  TextLayoutOptions Options(glm::vec2 box) const;
  std::shared_ptr<Font> font_;
  TextLayoutResult layout_;
  // Inputs of the cached layout.
  std::string laidText_;
  TextLayoutOptions laidOptions_;
  bool laidOut_ = false;
};

}  // namespace rw

RW_ENUM_NAMES(rw::UIText::Alignment, "TopLeft", "Top", "TopRight", "Left", "Center", "Right",
              "BottomLeft", "Bottom", "BottomRight");
