// Transparency along a curve, optionally relative to the authored transparency.
#include "game/fx/FXAlphaCurve.h"

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace rw::game {

RW_REGISTER_COMPONENT(FXAlphaCurve);

void FXAlphaCurve::Reflect(Fields& f) {
  ReflectCurve(f);
  f("mutiplier", mutiplier);
  f("destroyWhenComplete", destroyWhenComplete);
}

void FXAlphaCurve::Awake() {
  canvasGrounp.Reset(GetComponent<CanvasGroup>());
  image.Reset(GetComponent<UIImage>());
  // The image's alpha wins over the group's when both are there.
  if (canvasGrounp) originValue = canvasGrounp->Alpha();
  if (image) originValue = image->Alpha();
}

void FXAlphaCurve::Apply() {
  const float v = curValue * (mutiplier ? originValue : 1.0f);
  if (canvasGrounp) canvasGrounp->SetAlpha(v);
  if (image) image->SetAlpha(v);
}

void FXAlphaCurve::OnHoldAtEnd() {
  if (destroyWhenComplete) rw::Destroy(&Owner());
}

}  // namespace rw::game
