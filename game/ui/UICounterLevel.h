// Shows "LEVEL N" on its text, N taken from the active scene's name.
#pragma once

#include <string>
#include <string_view>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/UIText.h"

namespace rw::game {

class UICounterLevel : public Component {
 public:
  // The own object's text when not authored.
  Ref<UIText> text;

  void Reflect(Fields& f) override;
  void Start() override;
  // Follows a scene load when the game screen survives it.
  void Update() override;

  // The last number in a scene name ("Level 3" -> 3, "level_012" -> 12); the build position
  // (index + 1) when the name holds none.
  static int LevelNumber(std::string_view sceneName, int buildIndex);

 private:
  void Show();
  std::string shownScene;
  int shownIndex = -2;
};

}  // namespace rw::game
