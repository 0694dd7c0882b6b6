// Shows the running toy's value on an interface counter (the game screen's money counter).
#pragma once

#include "engine/core/Component.h"

namespace rw::game {

class ToyCharacter;
class UICounter;

class ToyPriceCounter : public Component {
 public:
  // The character whose value is shown; the scene's first one when not authored.
  Ref<ToyCharacter> player;
  Ref<UICounter> counter;

  void Reflect(Fields& f) override;
  void Start() override;
  void LateUpdate() override;

 private:
  int shown_ = 0;
  bool first_ = true;
};

}  // namespace rw::game
