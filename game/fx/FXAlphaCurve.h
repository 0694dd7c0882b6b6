// Drives the transparency of an interface element (its canvas group and image) along a curve.
#pragma once

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "game/fx/FXCurve.h"

namespace rw::game {

class FXAlphaCurve : public FXCurve {
 public:
  bool mutiplier = true;
  bool destroyWhenComplete = false;

  void Reflect(Fields& f) override;
  void Awake() override;

  float OriginValue() const { return originValue; }

 protected:
  void Apply() override;
  void OnHoldAtEnd() override;

 private:
  float originValue = 0.0f;
  Ref<CanvasGroup> canvasGrounp;
  Ref<UIImage> image;
};

}  // namespace rw::game
