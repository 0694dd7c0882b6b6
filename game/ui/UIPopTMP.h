// Floating money texts over the toy: queued, shown one per addTime, animated and pooled.
#pragma once

#include <deque>
#include <string>

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UIText.h"

namespace rw::game {

class UIPopTMP : public Component {
 public:
  struct TextInfo {
    std::string textContent;
    Color32 textColor;
    float textSize = 0.65f;
  };

  float addTime = 0.3f;
  float stayTime = 0.3f;
  float moveHeight = 0.25f;
  float enlargeScale = 1.2f;
  float shrinkEndScale = 0.8f;
  float fadeEndValue = 0.0f;  // authored for completeness; every text fades out completely
  TemplateRef addMoneyTMPPrefab;

  void Awake() override;
  void Update() override;
  void Reflect(Fields& f) override;

  void AddChangeMoneyTMP(std::string content, Color32 color, float size = 0.65f);

  // The two steps of showing one text.
  void ResetTMP(UIText& text);
  void DisplayTMP(UIText& text);

  const std::deque<Ref<UIText>>& ActiveItems() const { return activeItems; }
  const std::deque<Ref<UIText>>& IdleItems() const { return idleItems; }
  size_t WaitingCount() const { return showTMPs.size(); }

 private:
  UIText* ObtainText();
  void Finished(UIText* text);

  std::deque<TextInfo> showTMPs;
  std::deque<Ref<UIText>> activeItems;
  std::deque<Ref<UIText>> idleItems;
  float addTimer = 0.0f;
  bool warnedNoText = false;
};

}  // namespace rw::game
