// One page of the interface: sequences its coming in and going out and raises onIn/onOut.
#pragma once

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"
#include "game/audio/AudioData.h"

namespace rw::game {

// A page never animates itself: the listeners of onIn and onOut (tween components) do.
class UIPage : public Component {
 public:
  bool triggerInOnStart = false;
  bool activeWhenIn = false;
  bool disactiveWhenOut = false;
  float delayDisactive = 1.0f;
  float delayIn = 0.0f;
  float delayOut = 0.0f;
  DataRef<AudioData> audioIn;
  DataRef<AudioData> audioOut;
  SceneEvent onIn;
  SceneEvent onOut;

  void Start() override;
  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  bool State() const { return state; }
  // Sets the flag at once, then brings the page in or out.
  void SetState(bool v);
  // Neither changes State until its step actually happens.
  void In();
  void Out();

 private:
  Routine In_Internal();
  Routine Out_Internal();
  Routine Disactive();
  void Emit(bool in);

  bool state = false;
};

}  // namespace rw::game
