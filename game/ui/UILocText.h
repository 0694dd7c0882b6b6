// An authored text taken from the localization table by key, in the player's language: an
// interface text, or a world-space text on the same object.
#pragma once

#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UIText.h"

namespace rw::game {

class UILocText : public Component {
 public:
  std::string key;
  // Shown in capitals (titles and buttons).
  bool upper = false;
  // The own object's text when not authored; without one, the own object's world-space text.
  Ref<UIText> text;
  // A translation longer than the English shrinks to one line of its box rather than wrap.
  bool fit = true;

  void Reflect(Fields& f) override;
  void Awake() override;
  // Once laid out, the text is fitted to its box.
  void LateUpdate() override;

 private:
  bool fitted = false;
};

}  // namespace rw::game
