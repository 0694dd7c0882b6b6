// Opens each frame's input state at the loop's input stage.
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/System.h"
#include "engine/input/Input.h"

namespace rw {

namespace {

class InputSystem : public EngineSystem {
 public:
  InputSystem() {
    try {
      if (Content::Exists("input.json"))
        rw::Input::LoadSettings(*Content::LoadJson("input.json"), "input.json");
    } catch (const ContentError& e) {
      // The built-in settings stand in; the game stays playable.
      log::error("{}", e.what());
    }
  }
  // Runs after the driver's own input hook has fed this frame's events.
  void Input() override { rw::Input::BeginFrame(); }
};

}  // namespace

RW_REGISTER_SYSTEM(InputSystem, 0);

}  // namespace rw
