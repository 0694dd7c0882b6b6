// UISettingsPage: the controls read and write the player's record.
#include "game/ui/UISettingsPage.h"

#include "engine/content/SceneManager.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/render/RenderSystem.h"
#include "game/data/PlayerProgress.h"

namespace rw::game {

// Connects the settings controls to the player's record in both directions. Start attaches the
// listeners once and then calls Refresh, which copies the record into the controls. Presses write
// to the record through PlayerProgress and emit a trace event. The refreshing flag separates the
// two directions, so showing a value is not taken for a choice.
RW_REGISTER_COMPONENT(UISettingsPage);

void UISettingsPage::Reflect(Fields& f) {
  f("soundSwitch", soundSwitch);
  f("hapticSwitch", hapticSwitch);
  f("qualityButtons", qualityButtons);
  f("qualityOnColor", qualityOnColor);
  f("qualityOffColor", qualityOffColor);
  f("resetBtn", resetBtn);
  f("resetConfirm", resetConfirm);
  f("resetYesBtn", resetYesBtn);
  f("resetNoBtn", resetNoBtn);
}

void UISettingsPage::ReflectMethods(Methods& m) {
  m("Refresh", [this] { Refresh(); });
}

void UISettingsPage::Start() {
  // A second Start would add every listener again, and each press would then be handled twice.
  if (wired) return;
  wired = true;
  // The listeners hold this reference and test it before use, since a button may still call them
  // after the page is gone.
  Ref<UISettingsPage> self(this);
  // Refresh writes the switches too; only the player's presses change the record.
  auto onSwitch = [self](void (*set)(bool), const char* name, bool on) {
    return [self, set, name, on] {
      if (!self || self->refreshing) return;
      set(on);
      Trace::Emit("setting", {{"name", name}, {"on", on}});
    };
  };
  if (UIButtonSwitch* s = soundSwitch.Get()) {
    s->On.AddListener(onSwitch(&PlayerProgress::SetSound, "sound", true));
    s->Off.AddListener(onSwitch(&PlayerProgress::SetSound, "sound", false));
  }
  if (UIButtonSwitch* s = hapticSwitch.Get()) {
    s->On.AddListener(onSwitch(&PlayerProgress::SetHaptic, "vibration", true));
    s->Off.AddListener(onSwitch(&PlayerProgress::SetHaptic, "vibration", false));
  }
  for (size_t i = 0; i < qualityButtons.size(); ++i) {
    if (UIButton* b = qualityButtons[i].Get()) {
      // The index is captured by value and doubles as the quality level, so the order of the
      // buttons must match the values of QualityLevelType.
      b->PointerDown.AddListener([self, i] {
        if (!self) return;
        const auto level = static_cast<QualityData::QualityLevelType>(i);
        PlayerProgress::SetQuality(level);
        Trace::Emit("setting", {{"name", "quality"}, {"level", static_cast<int>(i)}});
        self->ShowQuality(static_cast<int>(i));
      });
    }
  }
  if (UIButton* b = resetBtn.Get()) {
    b->PointerDown.AddListener([self] {
      if (self && self->resetConfirm) self->resetConfirm->SetState(true);
    });
  }
  if (UIButton* b = resetNoBtn.Get()) {
    b->PointerDown.AddListener([self] {
      if (self && self->resetConfirm) self->resetConfirm->SetState(false);
    });
  }
  if (UIButton* b = resetYesBtn.Get()) {
    b->PointerDown.AddListener([self] {
      if (self) self->ConfirmReset();
    });
  }
  Refresh();
}

void UISettingsPage::Refresh() {
  const PlayerData* record = PlayerProgress::Record();
  if (!record) return;
  // Must enclose both SetState calls, as the listeners check it when the switches report On or
  // Off.
  refreshing = true;
  if (UIButtonSwitch* s = soundSwitch.Get()) s->SetState(record->enableSound);
  if (UIButtonSwitch* s = hapticSwitch.Get()) s->SetState(record->enableHaptic);
  refreshing = false;
  // Until the player has chosen a quality, the row shows the level the renderer is using.
  ShowQuality(record->qualityChosen ? static_cast<int>(record->qualityLevel)
                                    : static_cast<int>(GetQualityLevel()));
  // Closes a confirmation left open, and also the one whose yes button led here through
  // ConfirmReset.
  if (UIPage* confirm = resetConfirm.Get(); confirm && confirm->State()) confirm->SetState(false);
}

// Level 2 gives the third button the on colour and the others the off colour. A level without a
// button leaves them all off, and empty entries are skipped.
void UISettingsPage::ShowQuality(int level) {
  for (size_t i = 0; i < qualityButtons.size(); ++i) {
    UIButton* b = qualityButtons[i].Get();
    UIImage* image = b ? b->GetComponent<UIImage>() : nullptr;
    if (image) image->SetColor(static_cast<int>(i) == level ? qualityOnColor : qualityOffColor);
  }
}

void UISettingsPage::ConfirmReset() {
  // The record is cleared first because both Refresh and the start scene's index below are read
  // from it.
  PlayerProgress::ResetProgress();
  Trace::Emit("progress_reset");
  Refresh();
  // Back to the first level, as a new player would start.
  auto& sm = SceneManager::Get();
  if (sm.SceneCount() > 0) sm.LoadScene(PlayerProgress::StartSceneIndex(sm.SceneCount()));
}

}  // namespace rw::game
