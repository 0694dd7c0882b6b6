// Keyboard and gamepad use of a page: arrows or the d-pad move a focus mark over the page's
// items; the submit button (Enter, Space, A) presses the focused one, through the game screen.
#pragma once

#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "game/ui/UIPage.h"

namespace rw::game {

class UIMenuNav : public Component {
 public:
  // The page whose items these are: they take keys only while it is in.
  Ref<UIPage> page;
  // In focus order. Each may carry a child named "Focus", shown while it has the focus.
  std::vector<Ref<RectTransform>> items;
  // Of two pages in at once, the higher one takes the keys (settings over pause).
  int priority = 0;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  int Focused() const { return focused; }
  void SetFocused(int index);
  RectTransform* FocusedItem() const;

  // The nav that takes the keys this frame, or null.
  static UIMenuNav* Top();

 private:
  void ShowFocus();
  bool Live() const;
  int focused = 0;
  bool wasLive = false;
  static inline std::vector<UIMenuNav*> all;
};

}  // namespace rw::game
