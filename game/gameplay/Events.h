// Event-bus names reserved for game-wide notices.
#pragma once

namespace rw::game {

struct Events {
  static constexpr const char* GAME_STATE_CHANGED = "game_state_changed";
  static constexpr const char* INPUT_POINTER_DOWN = "input_pointer_down";
  static constexpr const char* INPUT_POINTER_UP = "input_pointer_up";
  static constexpr const char* INPUT_POINTER_MOVE = "input_pointer_move";
};

}  // namespace rw::game
