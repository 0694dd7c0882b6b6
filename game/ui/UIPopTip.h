// A queue of short interface messages that pop up, are pushed along a path of steps and fade.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"

namespace rw::game {

class UIPopTipItem;

enum class PopTipType : int32_t { None = 0, PureText = 1, Level = 2, CustomText = 3 };

// The content of a tip; each kind reads one member and a missing member shows as empty.
struct PopTipPayload {
  std::optional<std::string> text;
  std::optional<int32_t> level;
};

class UIPopTip : public Component {
 public:
  // One point of the path a tip travels.
  struct StepInfo {
    float alpha = 1.0f;
    float scale = 1.0f;
    glm::vec2 offset{0.0f, 0.0f};
    float stayTime = 0.0f;
    void Reflect(Fields& f);
  };

  // One waiting tip.
  struct Info {
    PopTipType type = PopTipType::None;
    PopTipPayload value;
    Color32 textColor;
    float textSize = 0.0f;
  };

  float addTime = 0.0f;
  float stayTime = 0.0f;  // authored for symmetry with the texts; the steps carry their own
  float timeStep = 0.0f;
  std::vector<StepInfo> stepInfos;
  TemplateRef popTipItemPrefab;

  void Awake() override;
  void Update() override;
  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  void Add(PopTipType type, PopTipPayload value);
  void AddPureText(std::string text = "TEXT");
  void AddCustomText(std::string text, Color32 color, float size);
  // Destroys the tips on the path and forgets the waiting ones; idle tips stay for reuse.
  void Clear();

  // Advances every tip on the path one step and releases the oldest when it reaches the end.
  void MoveAll();

  // A tip that outstayed its step hands itself back to the idle pool.
  void Release(UIPopTipItem& item);

  const std::deque<Ref<UIPopTipItem>>& ActiveItems() const { return activeItems; }
  const std::deque<Ref<UIPopTipItem>>& IdleItems() const { return idleItems; }
  size_t WaitingCount() const { return infos.size(); }

 private:
  UIPopTipItem* ObtainItem();
  static void Prune(std::deque<Ref<UIPopTipItem>>& items);

  float addTimer = 0.0f;
  Ref<RectTransform> rectTransform;
  std::deque<Info> infos;
  std::deque<Ref<UIPopTipItem>> activeItems;
  std::deque<Ref<UIPopTipItem>> idleItems;
  bool warnedNoTip = false;
};

}  // namespace rw::game

RW_ENUM_NAMES(rw::game::PopTipType, "None", "PureText", "Level", "CustomText");
