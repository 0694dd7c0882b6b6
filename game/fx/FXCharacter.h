// Holds a character's animator for content that needs to reach it; no behaviour of its own.
#pragma once

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/render/Animator.h"

namespace rw::game {

class FXCharacter : public Component {
 public:
  Ref<Animator> animator;

  void Reflect(Fields& f) override { f("animator", animator); }
};

}  // namespace rw::game
