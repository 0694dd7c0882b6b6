// The ring that marks a touch: fades and grows again from the start each time it is shown.
#pragma once

#include "engine/content/Fields.h"
#include "engine/content/Methods.h"
#include "engine/core/Component.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenScale.h"

namespace rw::game {

class UIClickCircle : public Component {
 public:
  Ref<TweenAlpha> tweenAlpha;
  Ref<TweenScale> tweenScale;

  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  void Show();
};

}  // namespace rw::game
