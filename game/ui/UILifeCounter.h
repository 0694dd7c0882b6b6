// A life count whose icon pulses when a life is lost.
#pragma once

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/UIText.h"

namespace rw::game {

class TweenScale;

class UILifeCounter : public Component {
 public:
  Ref<UIText> text;
  Ref<TweenScale> icon;

  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  int Count() const { return count; }
  void SetCount(int v);

 private:
  int count = 0;
};

}  // namespace rw::game
