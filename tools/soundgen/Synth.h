// Small synthesis kit for the game's sound set: oscillators, envelopes, noise and a mono buffer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rw::soundgen {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;

// A mono buffer of float samples. Writes past the end grow it, or wrap round for loops.
class Buffer {
 public:
  explicit Buffer(float seconds, bool wrap = false);
  int Size() const { return static_cast<int>(s_.size()); }
  float Seconds() const { return static_cast<float>(s_.size()) / kRate; }
  void Add(int index, float v);
  std::vector<float>& Samples() { return s_; }
  const std::vector<float>& Samples() const { return s_; }

  // Scales so the loudest sample sits at `peak`, or lower when that would make the sound's RMS
  // louder than `rms` (held tones would otherwise drown out short chimes).
  void Normalise(float peak, float rms = 1.0f);
  // Linear ramps at both ends, so the sound starts and stops on silence.
  void FadeEnds(float inSeconds, float outSeconds);

 private:
  std::vector<float> s_;
  bool wrap_;
};

// Deterministic noise, so every build writes the same files.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
  float White();  // uniform in [-1, 1]
  float Uniform(float lo, float hi);

 private:
  std::uint32_t state_;
};

// One-pole low-pass filter, cutoff in Hz, changeable per sample.
class LowPass {
 public:
  float Step(float x, float cutoff);

 private:
  float y_ = 0.0f;
};

enum class Wave { Sine, Triangle, Square, Saw };
float Osc(Wave w, float phase);  // phase in cycles

float NoteHz(int midi);

// Attack-decay-sustain-release envelope value at t seconds for a note held `hold` seconds
// (at least through its attack).
float Adsr(float t, float hold, float a, float d, float s, float r);

struct Tone {
  float start = 0.0f;              // seconds
  float hold = 0.2f;               // seconds before the release begins
  std::function<float(float)> hz;  // frequency over time since the note's start
  Wave wave = Wave::Sine;
  float gain = 1.0f;
  float attack = 0.005f, decay = 0.1f, sustain = 0.6f, release = 0.1f;
  float vibratoHz = 0.0f, vibratoDepth = 0.0f;  // depth as a fraction of the frequency
  std::vector<float> harmonics;                 // extra partial gains (2nd, 3rd, ...)
  float lowPass = 0.0f;                         // Hz; 0 = unfiltered
};
void AddTone(Buffer& b, const Tone& t);

// A burst of filtered noise: gain over time, low-pass cutoff over time.
void AddNoise(Buffer& b, float start, float length, Noise& noise,
              const std::function<float(float)>& gain, const std::function<float(float)>& cutoff);

// 16-bit mono PCM WAV.
void WriteWav(const std::filesystem::path& path, const Buffer& b);

struct Sound {
  std::string file;  // name of the WAV written
  std::function<Buffer()> make;
};
// Every sound of the game, in a fixed order.
std::vector<Sound> SoundSet();

}  // namespace rw::soundgen
