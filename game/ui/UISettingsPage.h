// The settings page: sound and vibration switches, the graphics quality, and clearing the
// progress after a confirmation. Every choice is saved in the player's record at once.
#pragma once

#include <vector>

#include "engine/content/Fields.h"
#include "engine/content/Methods.h"
#include "engine/core/Component.h"
#include "engine/ui/UIImage.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIButtonSwitch.h"
#include "game/ui/UIPage.h"

namespace rw::game {

class UISettingsPage : public Component {
 public:
  Ref<UIButtonSwitch> soundSwitch;
  Ref<UIButtonSwitch> hapticSwitch;
  // Low, Medium, High, Ultra, in that order.
  std::vector<Ref<UIButton>> qualityButtons;
  Color qualityOnColor = Color::White();
  Color qualityOffColor = Color::White();
  Ref<UIButton> resetBtn;
  // Shown by the reset button; its yes button clears the progress, its no button hides it.
  Ref<UIPage> resetConfirm;
  Ref<UIButton> resetYesBtn;
  Ref<UIButton> resetNoBtn;

  void Reflect(Fields& f) override;
  // "Refresh": the controls show the record (bound to the page's coming in).
  void ReflectMethods(Methods& m) override;
  void Start() override;

  // The switches and the quality row take the record's values, without saving anything.
  void Refresh();

 private:
  void ShowQuality(int level);
  void ConfirmReset();
  bool refreshing = false;
  bool wired = false;
};

}  // namespace rw::game
