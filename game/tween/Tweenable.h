// The common base of the tween components commanded through virtual State/In/Out operations.
#pragma once

#include <cstdint>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"

namespace rw::game {

class Tweenable : public Component {
 public:
  enum class StartStateType : int32_t { None = 0, In = 1, Out = 2 };

  virtual bool State() const = 0;
  virtual void SetState(bool value) = 0;
  virtual void In() = 0;
  virtual void Out() = 0;
  virtual void ForceIn() = 0;
  virtual void ForceOut() = 0;
};

}  // namespace rw::game

RW_ENUM_NAMES(rw::game::Tweenable::StartStateType, "None", "In", "Out");
