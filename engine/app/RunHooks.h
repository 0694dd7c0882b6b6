// Points where the game plugs into the drivers without the engine knowing the game.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace rw {

struct RunHooks {
  // Adds the game's fields to the trace's closing "end" event.
  static inline std::function<void(nlohmann::json& fields)> endFields;
  // Presses a named interface button (input scripts' {"press": NAME}); false if there is none.
  static inline std::function<bool(const std::string& name)> pressButton;
  // The window lost the focus (or an input script said so): the game may pause.
  static inline std::function<void()> focusLost;
};

}  // namespace rw
