// The ring that marks a touch: fades and grows again from the start each time it is shown.
#pragma once

#include "engine/content/Fields.h"
#include "engine/content/Methods.h"
#include "engine/core/Component.h"
#include "game/tween/TweenScale.h"
#include "game/tween/Tweenable.h"

namespace rw::game {

class UIClickCircle : public Component {
 public:
  // The ring's fade: any tween component of the alpha kind.
  Ref<Tweenable> tweenAlpha;
  Ref<TweenScale> tweenScale;

  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  void Show();
};

}  // namespace rw::game
