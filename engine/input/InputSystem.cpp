// Opens each frame's input state at the loop's input stage.
#include "engine/core/System.h"
#include "engine/input/Input.h"

namespace rw {

namespace {

class InputSystem : public EngineSystem {
 public:
  // Runs after the driver's own input hook has fed this frame's events.
  void Input() override { rw::Input::BeginFrame(); }
};

}  // namespace

RW_REGISTER_SYSTEM(InputSystem, 0);

}  // namespace rw
