// OpenAL device and context handling, the listener, loopback rendering and the playback registry.
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cstdlib>

#include <spdlog/spdlog.h>

#include "engine/audio/AL.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayback.h"

namespace rw {
namespace {

// Holds the single sound output and passes its events on to playbacks and clips. Open tries the
// requested OpenAL device and settles for silent software state when that fails; Close undoes it.
// Both notify the registered playbacks, and Advance steps them each frame. This state is shared by
// all the functions here; listener, mute and pause settings outlive a device, so they can be set
// before one is open and carry over to the next. The playback and clip pointers are not owned, so
// their objects must unregister before they die.
struct DeviceState {
  bool open = false;
  AudioDevice::Mode mode = AudioDevice::Mode::Software;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::uint64_t generation = 0;
  int frequency = 44100;
  bool muted = false;
  bool paused = false;
  bool silenced = false;
  glm::vec3 listenerPosition{0.0f};
  glm::vec3 listenerForward{0.0f, 0.0f, 1.0f};
  glm::vec3 listenerUp{0.0f, 1.0f, 0.0f};
  std::vector<AudioPlayback*> playbacks;
  std::vector<AudioClip*> buffered;
  LPALCLOOPBACKOPENDEVICESOFT loopbackOpen = nullptr;
  LPALCISRENDERFORMATSUPPORTEDSOFT loopbackFormatSupported = nullptr;
  LPALCRENDERSAMPLESSOFT loopbackRender = nullptr;
};

DeviceState& State() {
  // Never destroyed: clips held by content caches are released during static destruction at
  // exit, and each one unregisters its buffer here.
  static DeviceState* state = new DeviceState;
  return *state;
}

// Sends the stored listener to the current context, and does nothing without one; MakeContext
// calls it again, so earlier settings are not lost. The z flip turns the default forward (0, 0, 1)
// into (0, 0, -1).
void ApplyListener() {
  DeviceState& s = State();
  if (!s.context) return;
  const glm::vec3 p = AudioDevice::ToOpenAL(s.listenerPosition);
  const glm::vec3 f = AudioDevice::ToOpenAL(s.listenerForward);
  const glm::vec3 u = AudioDevice::ToOpenAL(s.listenerUp);
  alListener3f(AL_POSITION, p.x, p.y, p.z);
  // OpenAL expects the forward vector first and the up vector after it, in one array of six.
  const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, s.muted || s.silenced ? 0.0f : 1.0f);
}

// On failure the device stays open and s.device is not set, so the caller must close the device it
// passed in.
bool MakeContext(ALCdevice* device, const ALCint* attributes) {
  DeviceState& s = State();
  s.context = alcCreateContext(device, attributes);
  if (!s.context || alcMakeContextCurrent(s.context) != ALC_TRUE) {
    if (s.context) alcDestroyContext(s.context);
    s.context = nullptr;
    return false;
  }
  s.device = device;
  // The first context gets generation 1, and buffers recorded under a lower number count as stale.
  ++s.generation;
  // Sounds fade with distance but stay audible across a level.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  ALCint frequency = 0;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
  // The device may run at its own rate, so the real one replaces the 44100 set by Open.
  if (frequency > 0) s.frequency = frequency;
  ApplyListener();
  return true;
}

bool OpenDefault() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    spdlog::warn("audio: no sound device could be opened; sounds keep their state but are silent");
    return false;
  }
  if (!MakeContext(device, nullptr)) {
    spdlog::warn("audio: the sound device refused a context; sounds are silent");
    alcCloseDevice(device);
    return false;
  }
  return true;
}

bool OpenLoopback(int frequency) {
  DeviceState& s = State();
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    spdlog::warn("audio: the loopback extension is missing");
    return false;
  }
  s.loopbackOpen = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  s.loopbackFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  s.loopbackRender =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  // Render calls loopbackRender without a null check, so loopback mode must not start unless this
  // pointer was found.
  if (!s.loopbackOpen || !s.loopbackRender) return false;
  ALCdevice* device = s.loopbackOpen(nullptr);
  if (!device) return false;
  // Plain stereo float output without a limiter or head-related filtering, so that tests read
  // gains straight off the samples.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               frequency,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT,
                               ALC_FALSE,
                               0};
  if (!MakeContext(device, attributes)) {
    alcCloseDevice(device);
    return false;
  }
  s.frequency = frequency;
  return true;
}

}  // namespace

AudioDevice::Mode AudioDevice::Open(Mode mode, int loopbackFrequency) {
  Close();
  DeviceState& s = State();
  // Set before any device is tried, and kept when none opens, so that HasOpenAL and CurrentMode do
  // not try to open the output again on each call.
  s.open = true;
  s.mode = Mode::Software;
  s.frequency = 44100;
  if (mode == Mode::Default && OpenDefault()) s.mode = Mode::Default;
  if (mode == Mode::Loopback) {
    if (OpenLoopback(loopbackFrequency)) {
      s.mode = Mode::Loopback;
    } else {
      spdlog::warn("audio: loopback rendering is not available; using silent software state");
    }
  }
  // Comes last so that playbacks see the final mode and context.
  for (AudioPlayback* p : s.playbacks) p->DeviceOpened();
  return s.mode;
}

void AudioDevice::Close() {
  DeviceState& s = State();
  if (!s.open) return;
  // The order matters: playbacks let go of their sources first, then the clips delete their
  // buffers while the context is still current, and only then do context and device go. OpenAL
  // refuses to delete a buffer that a source still uses.
  for (AudioPlayback* p : s.playbacks) p->DeviceClosing();
  // ReleaseBuffer removes the clip from s.buffered through UnregisterBuffer, so the loop runs over
  // a copy.
  std::vector<AudioClip*> buffered = s.buffered;
  for (AudioClip* clip : buffered) clip->ReleaseBuffer();
  s.buffered.clear();
  if (s.context) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s.context);
  }
  if (s.device) alcCloseDevice(s.device);
  s.context = nullptr;
  s.device = nullptr;
  s.open = false;
  s.mode = Mode::Software;
}

AudioDevice::Mode AudioDevice::CurrentMode() {
  if (!State().open) Open();
  return State().mode;
}

bool AudioDevice::IsOpen() {
  return State().open;
}

// Not a plain query: the first call may open the default output. IsOpen, Generation and Frequency
// leave the device alone.
bool AudioDevice::HasOpenAL() {
  if (!State().open) Open();
  return State().context != nullptr;
}

std::uint64_t AudioDevice::Generation() {
  return State().generation;
}

int AudioDevice::Frequency() {
  return State().frequency;
}

void AudioDevice::SetMuted(bool muted) {
  State().muted = muted;
  ApplyListener();
}

bool AudioDevice::Muted() {
  return State().muted;
}

void AudioDevice::SetPaused(bool paused) {
  DeviceState& s = State();
  // A repeated pause must do nothing, or it would also hold the sounds started since the first
  // one.
  if (s.paused == paused) return;
  s.paused = paused;
  for (AudioPlayback* p : s.playbacks) {
    if (!paused)
      p->SetHeld(false);
    else if (p->IsPlaying())
      p->SetHeld(true);
  }
}

// Kept apart from muted, and ApplyListener sets gain 0 if either is set; ending the silence while
// muted therefore leaves the gain at 0.
void AudioDevice::SetSilenced(bool silenced) {
  State().silenced = silenced;
  ApplyListener();
}

bool AudioDevice::Paused() {
  return State().paused;
}

void AudioDevice::SetListener(const glm::vec3& position, const glm::vec3& forward,
                              const glm::vec3& up) {
  DeviceState& s = State();
  // Stored in the engine's own space, so ListenerPosition returns what was passed in; the z flip
  // happens in ApplyListener.
  s.listenerPosition = position;
  s.listenerForward = forward;
  s.listenerUp = up;
  ApplyListener();
}

glm::vec3 AudioDevice::ListenerPosition() {
  return State().listenerPosition;
}

std::vector<float> AudioDevice::Render(int frames) {
  DeviceState& s = State();
  // Two floats a frame: 256 frames give 512 zeros, which stay as silence outside loopback mode. A
  // negative count gives an empty result.
  std::vector<float> out(static_cast<std::size_t>(std::max(frames, 0)) * 2, 0.0f);
  if (frames <= 0 || s.mode != Mode::Loopback || !s.device) return out;
  s.loopbackRender(s.device, out.data(), frames);
  return out;
}

void AudioDevice::Advance(float dt) {
  // A playback may finish and be destroyed by whoever listens to it; step over a copy, kept
  // between frames so steady play allocates nothing.
  static std::vector<AudioPlayback*> playbacks;
  playbacks.assign(State().playbacks.begin(), State().playbacks.end());
  for (AudioPlayback* p : playbacks) {
    auto& live = State().playbacks;
    // Only the pointer value is compared, so a playback destroyed earlier in this loop is skipped
    // without being touched. One registered during the loop is not in the copy and waits for the
    // next call.
    if (std::find(live.begin(), live.end(), p) == live.end()) continue;
    p->Advance(dt);
  }
}

void AudioDevice::Register(AudioPlayback* playback) {
  State().playbacks.push_back(playback);
}

// Removing a pointer that is not in the list changes nothing.
void AudioDevice::Unregister(AudioPlayback* playback) {
  auto& v = State().playbacks;
  v.erase(std::remove(v.begin(), v.end(), playback), v.end());
}

void AudioDevice::RegisterBuffer(AudioClip* clip) {
  State().buffered.push_back(clip);
}

void AudioDevice::UnregisterBuffer(AudioClip* clip) {
  auto& v = State().buffered;
  v.erase(std::remove(v.begin(), v.end(), clip), v.end());
}

}  // namespace rw
