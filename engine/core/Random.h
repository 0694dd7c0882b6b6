// The engine's one random source, seeded from the command line for reproducible runs.
#pragma once

#include <cstdint>
#include <random>
#include <utility>

namespace rw {

class Random {
 public:
  static void Seed(uint64_t seed) { Engine().seed(seed); }
  // A float in [min, max].
  static float Range(float min, float max) {
    if (max < min) std::swap(min, max);
    if (max == min) return min;
    const float v = std::uniform_real_distribution<float>(min, max)(Engine());
    return v > max ? max : v;  // float rounding can land one step past the end
  }
  // An int in [min, max): the upper bound is excluded; an empty range gives min.
  static int Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Engine());
  }
  // A float in [0, 1].
  static float Value() { return Range(0.f, 1.f); }

 private:
  static std::mt19937_64& Engine() {
    static std::mt19937_64 e(0x52554e47ull);
    return e;
  }
};

}  // namespace rw
