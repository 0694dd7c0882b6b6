// An on/off button: each press flips it, raising On or Off and publishing the new state.
#pragma once

#include <cstdint>
#include <string>

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/content/Methods.h"
#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"
#include "engine/ui/PointerEvents.h"
#include "game/audio/AudioData.h"

namespace rw::game {

class UIButtonSwitch : public Component,
                       public IPointerEnterHandler,
                       public IPointerExitHandler,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IMoveHandler {
 public:
  SceneEvent PointerEnter;
  SceneEvent PointerExit;
  SceneEvent PointerDown;
  SceneEvent PointerUp;
  SceneEvent PointerClick;
  SceneEvent PointerClickDouble;
  SceneEvent PointerMove;
  SceneEvent On;
  SceneEvent Off;
  std::string eventName;
  DataRef<AudioData> audioClick;
  int32_t hapticType = 9;  // None
  int32_t altKey = 0;

  void Reflect(Fields& f) override;
  // "SetState" (bool arg) for scene wiring.
  void ReflectMethods(Methods& m) override;

  bool State() const { return state; }
  // Sets the switch without press feedback; raises On or Off every time, even unchanged.
  void SetState(bool v);

  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnMove(AxisEventData& e) override;

 private:
  bool state = false;
};

}  // namespace rw::game
