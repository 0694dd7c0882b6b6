// The synthesis kit: buffers, noise, filters, oscillators, envelopes and WAV writing.
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace rw::soundgen {

// Holds samples in a buffer and mixes sounds into it by addition. AddTone and AddNoise compute one
// sample at a time, shape it with an envelope and filters, and pass it to Buffer::Add. Callers
// then level the buffer with FadeEnds and Normalise, and WriteWav clamps it and stores it as
// 16-bit mono. Pitches and cutoffs are in Hz and times in seconds, turned into sample counts
// through kRate.
Buffer::Buffer(float seconds, bool wrap)
    : s_(static_cast<std::size_t>(std::max(seconds, 0.0f) * kRate), 0.0f), wrap_(wrap) {}

void Buffer::Add(int index, float v) {
  if (index < 0) return;
  // A wrapping buffer keeps its length and folds late samples back to the start, so it must not be
  // empty. A plain one grows to fit them.
  if (wrap_) {
    s_[static_cast<std::size_t>(index) % s_.size()] += v;
    return;
  }
  if (static_cast<std::size_t>(index) >= s_.size()) s_.resize(index + 1, 0.0f);
  s_[index] += v;
}

void Buffer::Normalise(float peak, float rms) {
  float m = 0.0f;
  double sum = 0.0;
  for (float v : s_) {
    m = std::max(m, std::abs(v));
    sum += static_cast<double>(v) * v;
  }
  // Silence returns here, before either division by zero.
  if (m <= 0.0f) return;
  const float r = static_cast<float>(std::sqrt(sum / s_.size()));
  // The smaller gain wins, so neither limit is exceeded. A peak of 0.5 and an RMS of 0.2 against
  // 0.89 and 0.22 give min(1.78, 1.1) = 1.1.
  const float gain = std::min(peak / m, rms / r);
  for (float& v : s_) v *= gain;
}

void Buffer::FadeEnds(float inSeconds, float outSeconds) {
  const int n = Size();
  const int in = std::min(n, static_cast<int>(inSeconds * kRate));
  const int out = std::min(n, static_cast<int>(outSeconds * kRate));
  // The very first and last samples become zero. A fade of no length skips its loop, and with it
  // the division.
  for (int i = 0; i < in; ++i) s_[i] *= static_cast<float>(i) / in;
  for (int i = 0; i < out; ++i) s_[n - 1 - i] *= static_cast<float>(i) / out;
}

float Noise::White() {
  // A xorshift step: a state of zero would stay zero, so the seed must be something else.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

float Noise::Uniform(float lo, float hi) {
  return lo + (hi - lo) * (White() * 0.5f + 0.5f);
}

float LowPass::Step(float x, float cutoff) {
  // A one-pole filter: y_ moves a fraction a towards the input each sample, and a higher cutoff
  // makes that fraction larger.
  const float a = 1.0f - std::exp(-2.0f * kPi * std::max(cutoff, 1.0f) / kRate);
  y_ += a * (x - y_);
  return y_;
}

float Osc(Wave w, float phase) {
  // Phase counts cycles, not radians, and only its fractional part matters.
  const float p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine:
      return std::sin(2.0f * kPi * p);
    case Wave::Triangle:
      return 4.0f * std::abs(p - 0.5f) - 1.0f;
    case Wave::Square:
      return p < 0.5f ? 1.0f : -1.0f;
    case Wave::Saw:
      return 2.0f * p - 1.0f;
  }
  return 0.0f;
}

float NoteHz(int midi) {
  // Note 69 is 440 Hz and 12 steps double the pitch, so note 60 is about 261.6 Hz.
  return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

float Adsr(float t, float hold, float a, float d, float s, float r) {
  if (t < 0.0f) return 0.0f;
  // A struck note (no hold) still reaches its peak before it dies away.
  hold = std::max(hold, a);
  auto held = [&](float u) {
    if (u < a) return u / a;
    if (u < a + d) return 1.0f - (1.0f - s) * (u - a) / d;
    return s;
  };
  if (t < hold) return held(t);
  // The release starts from the level actually reached, so a short note doesn't jump. With hold
  // 0.09, attack 0.015, decay 0.08 and sustain 0.7, it falls from about 0.72.
  const float level = held(hold);
  const float u = t - hold;
  return u < r ? level * (1.0f - u / r) : 0.0f;
}

void AddTone(Buffer& b, const Tone& t) {
  const int first = static_cast<int>(t.start * kRate);
  // Uses the same longer-of-hold-and-attack rule as Adsr, or struck notes would be cut short.
  const int count = static_cast<int>((std::max(t.hold, t.attack) + t.release) * kRate);
  double phase = 0.0;
  LowPass lp;
  for (int i = 0; i < count; ++i) {
    const float time = static_cast<float>(i) / kRate;
    float hz = t.hz(time);
    if (t.vibratoHz > 0.0f) hz *= 1.0f + t.vibratoDepth * std::sin(2.0f * kPi * t.vibratoHz * time);
    // Adding up the phase per sample keeps the wave continuous while the pitch glides or wavers.
    phase += hz / kRate;
    const float p = static_cast<float>(phase - std::floor(phase));
    float v = Osc(t.wave, p);
    for (std::size_t h = 0; h < t.harmonics.size(); ++h) {
      // Whole multiples of the wrapped phase stay continuous when p returns to zero.
      v += t.harmonics[h] * Osc(Wave::Sine, p * static_cast<float>(h + 2));
    }
    if (t.lowPass > 0.0f) v = lp.Step(v, t.lowPass);
    b.Add(first + i, v * t.gain * Adsr(time, t.hold, t.attack, t.decay, t.sustain, t.release));
  }
}

void AddNoise(Buffer& b, float start, float length, Noise& noise,
              const std::function<float(float)>& gain, const std::function<float(float)>& cutoff) {
  const int first = static_cast<int>(start * kRate);
  const int count = static_cast<int>(length * kRate);
  LowPass lp1, lp2;
  for (int i = 0; i < count; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(count);  // 0..1 through the burst
    const float c = cutoff(u);
    // Two filter passes cut the highs more steeply than one.
    b.Add(first + i, lp2.Step(lp1.Step(noise.White(), c), c) * gain(u));
  }
}

namespace {

void Put(std::ofstream& out, std::uint32_t v, int bytes) {
  // Writes the lowest byte first, as WAV requires, whatever the machine's own byte order.
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

void WriteWav(const std::filesystem::path& path, const Buffer& b) {
  std::ofstream out(path, std::ios::binary);
  if (!out) throw std::runtime_error(path.string() + ": cannot write");
  const std::uint32_t bytes = static_cast<std::uint32_t>(b.Size()) * 2;
  out << "RIFF";
  Put(out, 36 + bytes, 4);
  out << "WAVEfmt ";
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, 1, 2);  // mono
  Put(out, kRate, 4);
  Put(out, kRate * 2, 4);
  Put(out, 2, 2);
  Put(out, 16, 2);
  out << "data";
  Put(out, bytes, 4);
  for (float v : b.Samples()) {
    // Clamping first keeps the scaled value within 16 bits.
    const float c = std::clamp(v, -1.0f, 1.0f);
    Put(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))), 2);
  }
  if (!out) throw std::runtime_error(path.string() + ": write failed");
}

}  // namespace rw::soundgen
