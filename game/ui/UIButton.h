// A push button: press feedback (haptic, click sound) and every pointer event re-published as a
// scene event; a click may also be announced on the event bus.
#pragma once

#include <cstdint>
#include <string>

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"
#include "engine/ui/PointerEvents.h"
#include "game/audio/AudioData.h"

namespace rw::game {

class UIButton : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IMoveHandler {
 public:
  // The haptic kind that plays nothing.
  static constexpr int32_t kHapticNone = 9;

  SceneEvent PointerEnter;
  SceneEvent PointerExit;
  SceneEvent PointerDown;
  SceneEvent PointerUp;
  SceneEvent PointerClick;
  SceneEvent PointerClickDouble;
  SceneEvent PointerMove;
  std::string eventName;
  DataRef<AudioData> audioClick;
  int32_t hapticType = kHapticNone;
  int32_t altKey = 0;

  void Reflect(Fields& f) override;

  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnMove(AxisEventData& e) override;

  // The one road to the haptics service for interface feedback.
  static void PlayHaptic(int32_t kind);
  // Plays a click sound if one is set.
  static void PlayClick(const DataRef<AudioData>& sound);
  // Click handling shared with the switch: the scene event, the bus event, then the double.
  static void Click(const PointerEventData& e, SceneEvent& click, const std::string& eventName,
                    SceneEvent& clickDouble);
};

}  // namespace rw::game
