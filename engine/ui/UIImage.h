// An interface image: a sprite or plain colour, tinted; simple, nine-sliced or filled.
#pragma once

#include <memory>

#include <glm/vec4.hpp>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace rw {

class UIImage : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical };

  // Null draws the plain colour (or the rounded shape when cornerRadius is set).
  std::shared_ptr<Texture> sprite;
  // Named so because "type" names the component in content.
  Type imageType = Type::Simple;
  // Nine-slice borders in sprite pixels (= canvas units): left, bottom, right, top.
  glm::vec4 border{0.0f};
  FillMethod fillMethod = FillMethod::Horizontal;
  // 0 fills from the left (or bottom), 1 from the right (or top).
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  // Without a sprite: rounds the corners by this many canvas units (half the height gives a pill).
  float cornerRadius = 0.0f;

  void Reflect(Fields& f) override;
  void Populate(const Rect& local, std::vector<UIQuad>& out) override;

  float FillAmount() const { return fillAmount; }
  void SetFillAmount(float v);

  // A soft-edged white disc, sliced to draw rounded rectangles.
  static Texture& RoundedTexture();

 private:
  void PopulateSliced(const Rect& r, Texture* tex, glm::vec4 borderUnits, glm::vec4 borderUv,
                      std::vector<UIQuad>& out) const;
};

}  // namespace rw

RW_ENUM_NAMES(rw::UIImage::Type, "Simple", "Sliced", "Filled");
RW_ENUM_NAMES(rw::UIImage::FillMethod, "Horizontal", "Vertical");
