// The sound synthesiser: envelopes, struck notes, loops that wrap, normalising and end fades.
#include <cmath>

#include <gtest/gtest.h>

#include "tools/soundgen/Synth.h"

namespace rw::soundgen {
namespace {

// Measures synthesised buffers by their largest absolute sample, over the whole buffer or a range
// that excludes its end; a negative end means the full size. The tests go from the bare envelope
// through single notes and looped buffers to normalising and fading, and finish with every sound
// in the set.
float Peak(const Buffer& b, int from = 0, int to = -1) {
  if (to < 0) to = b.Size();
  float p = 0.0f;
  for (int i = from; i < to; ++i) p = std::max(p, std::abs(b.Samples()[i]));
  return p;
}

TEST(Synth, EnvelopesReachTheirPeakEvenWhenStruck) {
  struct Case {
    float hold, attack, t, want;
  };
  const Case cases[] = {
      {0.0f, 0.01f, 0.01f, 1.0f},   // struck: peak at the end of the attack
      {0.0f, 0.01f, 0.06f, 0.5f},   // then half-way through a 0.1 s release
      {0.5f, 0.01f, 0.005f, 0.5f},  // held: half-way up the attack
      {0.5f, 0.01f, 0.3f, 0.6f},    // sustained
      {0.5f, 0.01f, 0.7f, 0.0f},    // released
  };
  for (const Case& c : cases) {
    // With no hold, release starts at the 0.01 s peak: at 0.06 s, 0.05 of its 0.1 s has passed,
    // which leaves 0.5.
    EXPECT_NEAR(Adsr(c.t, c.hold, c.attack, 0.05f, 0.6f, 0.1f), c.want, 1e-3f)
        << "hold " << c.hold << " t " << c.t;
  }
  Buffer b(0.2f);
  Tone struck;
  struck.hold = 0.0f;
  struck.hz = [](float) { return 440.0f; };
  struck.release = 0.1f;
  AddTone(b, struck);
  EXPECT_GT(Peak(b), 0.5f) << "a note with no hold is still heard";
}

TEST(Synth, LoopBuffersWrapNotesRoundToTheStart) {
  Buffer b(1.0f, true);
  Tone late;
  late.start = 0.9f;
  // The note is held until 1.1 s in a 1 s loop, so its last 0.1 s and the release belong at the
  // beginning.
  late.hold = 0.2f;
  late.hz = [](float) { return 440.0f; };
  AddTone(b, late);
  EXPECT_EQ(b.Size(), kRate);
  EXPECT_GT(Peak(b, 0, kRate / 20), 0.3f) << "the tail landed at the start";
}

TEST(Synth, NormaliseHonoursPeakAndLoudnessCeilings) {
  Buffer square(0.5f);
  // Flips sign every 50 samples at a constant size, so its average level equals its peak and the
  // 0.2 ceiling applies before 0.9.
  for (int i = 0; i < square.Size(); ++i) square.Samples()[i] = (i / 50) % 2 ? 0.1f : -0.1f;
  square.Normalise(0.9f, 0.2f);
  EXPECT_NEAR(Peak(square), 0.2f, 1e-4f) << "a dense sound stops at the loudness ceiling";

  Buffer click(0.5f);
  // A single sample in half a second has almost no average level, so only the peak limit counts.
  click.Samples()[100] = 0.3f;
  click.Normalise(0.9f, 0.2f);
  EXPECT_NEAR(Peak(click), 0.9f, 1e-4f) << "a sparse one reaches the peak";

  Buffer tone(0.5f);
  for (float& v : tone.Samples()) v = 0.5f;
  tone.FadeEnds(0.01f, 0.02f);
  EXPECT_EQ(tone.Samples().front(), 0.0f);
  EXPECT_EQ(tone.Samples().back(), 0.0f);
  // 5 ms into a 10 ms fade-in, the constant 0.5 is at half strength.
  EXPECT_NEAR(tone.Samples()[kRate / 200], 0.25f, 0.01f);
}

TEST(Synth, EverySoundOfTheSetIsShortAndAudible) {
  for (const Sound& s : SoundSet()) {
    SCOPED_TRACE(s.file);
    const Buffer b = s.make();
    EXPECT_GT(b.Size(), 0);
    EXPECT_GE(Peak(b), 0.3f);
    EXPECT_LE(Peak(b), 0.9f);
  }
}

}  // namespace
}  // namespace rw::soundgen
