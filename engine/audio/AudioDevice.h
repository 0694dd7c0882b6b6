// The one sound output: a real OpenAL device, a loopback device for tests, or pure software state.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace rw {

class AudioPlayback;
class AudioClip;

class AudioDevice {
 public:
  enum class Mode {
    Default,   // the system's sound output (OpenAL Soft's null driver counts as one)
    Loopback,  // OpenAL renders on request into memory (tests)
    Software,  // no OpenAL at all: sources keep state and time, nothing is mixed
  };

  // Opens the output, closing any open one. Default falls back to Software when no device can be
  // opened. Returns the mode actually in use.
  static Mode Open(Mode mode = Mode::Default, int loopbackFrequency = 44100);
  static void Close();
  // Opens the default output on first use.
  static Mode CurrentMode();
  static bool IsOpen();
  // True when an OpenAL context exists (Default with a device, or Loopback).
  static bool HasOpenAL();
  // Grows each time a context is made, so clip buffers of an older one are made again.
  static std::uint64_t Generation();
  static int Frequency();

  static void SetMuted(bool muted);
  static bool Muted();

  // Pausing holds every sound that is playing or waiting to play, where it is; resuming lets them
  // go on. Sounds started while paused play (the pause page's own clicks).
  static void SetPaused(bool paused);
  static bool Paused();
  // Nothing is heard at all, new sounds included, while the game is away (minimised); the
  // --mute choice is kept apart.
  static void SetSilenced(bool silenced);

  static void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);
  static glm::vec3 ListenerPosition();

  // The engine's space is left-handed and OpenAL's right-handed: z changes sign on the way in.
  static glm::vec3 ToOpenAL(const glm::vec3& v) { return {v.x, v.y, -v.z}; }

  // Loopback only: mixes the next `frames` stereo frames and returns them interleaved (L, R).
  // Returns silence of the right size in any other mode.
  static std::vector<float> Render(int frames);

  // Steps every live playback by dt seconds (delays, play time, the end of a non-looping play).
  static void Advance(float dt);

  // Playbacks register themselves so that the device can step them and drop their OpenAL
  // sources before a context goes away.
  static void Register(AudioPlayback* playback);
  static void Unregister(AudioPlayback* playback);
  static void RegisterBuffer(AudioClip* clip);
  static void UnregisterBuffer(AudioClip* clip);
};

}  // namespace rw
