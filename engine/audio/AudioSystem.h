// The frame loop's audio step: opens the output, moves sources with their objects, advances
// every playback's clock and delivers delayed calls.
#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/core/System.h"

namespace rw {

class Transform;

class AudioSystem : public EngineSystem {
 public:
  // Opens the output (Default falls back to silent software state without a sound card).
  explicit AudioSystem(AudioDevice::Mode mode = AudioDevice::Mode::Default,
                       int loopbackFrequency = 44100);
  ~AudioSystem() override;

  // At the start of each frame: the time that passed since the last one is played out before
  // the components' Update sees the sources.
  void Input() override;

  // One step: sources follow their objects, clocks advance by real time, then delayed calls
  // that fell due in game time run.
  void Step(float unscaledDt, float scaledDt);

  // After the cameras have moved: the listener takes the followed transform's place.
  void Draw() override;

  static void SetMuted(bool muted) { AudioDevice::SetMuted(muted); }
  // The listener follows this transform (the main camera's) from the next frame on; null stops
  // following and leaves the listener where it is.
  static void SetListenerTransform(Transform* transform);
};

}  // namespace rw
