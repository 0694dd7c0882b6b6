// A point marker over a scene position: shows "+ N" and plays its key-point animation once.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/UIText.h"
#include "game/audio/AudioData.h"

namespace rw::game {

class UIHudItem : public Component {
 public:
  // One key point of the animation; the move to the next key point takes `time` with `ease`.
  struct StepInfo {
    float alpha = 0.0f;
    float scale = 0.0f;
    glm::vec2 offset{0.0f, 0.0f};
    int32_t ease = 0;
    float time = 0.0f;
    void Reflect(Fields& f);
  };

  Ref<UIText> text;
  DataRef<AudioData> audio;
  std::vector<StepInfo> stepInfos;

  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  int Point() const { return point; }
  void SetPoint(int v);
  // Plays the sound and starts the animation; the marker destroys itself at its end.
  void In();

 private:
  Routine PlayAnimation();

  int point = 0;
};

}  // namespace rw::game
