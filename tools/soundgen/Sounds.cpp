// The game's sound set: interface, money, speed, evolution, result, victory and music sounds.
#include <cmath>

#include "tools/soundgen/Synth.h"

namespace rw::soundgen {
namespace {

// Builds each sound by adding tones and noise bursts into a Buffer, then levelling the result.
// Most makers end in Finish, which fades the ends and scales the whole, so the gains inside a
// maker set only the balance between its parts. Bell and Brass are shared instruments that add one
// note to a caller's buffer. SoundSet pairs file names with these makers.
constexpr float kPeak = 0.89f;  // -1 dBFS leaves room for the mixer

std::function<float(float)> Fixed(float hz) {
  return [hz](float) { return hz; };
}

// Exponential glide from one pitch to another over `seconds`, then held.
std::function<float(float)> Glide(float from, float to, float seconds) {
  // Equal times give equal pitch ratios. From 880 to 1320 Hz in 0.05 s, the halfway pitch is about
  // 1078 Hz, not 1100. Both pitches must be above zero, as must the time.
  return [=](float t) { return from * std::pow(to / from, std::min(t / seconds, 1.0f)); };
}

constexpr float kRms = 0.22f;  // a ceiling on loudness for held tones

Buffer Finish(Buffer b, float fadeOut = 0.02f, float fadeIn = 0.003f) {
  // Fading comes first so that the peak and loudness are measured on the samples that remain.
  b.FadeEnds(fadeIn, fadeOut);
  b.Normalise(kPeak, kRms);
  return b;
}

Buffer ButtonClick() {
  Buffer b(0.06f);
  Noise n(11);
  AddNoise(
      b, 0.0f, 0.012f, n, [](float u) { return 1.0f - u; }, [](float) { return 6000.0f; });
  Tone t;
  t.start = 0.0f;
  // With no hold, the envelope still climbs through its attack and then falls over the release, so
  // this tone lasts 0.046 s.
  t.hold = 0.0f;
  t.hz = Glide(2400.0f, 1500.0f, 0.03f);
  t.gain = 0.8f;
  t.attack = 0.001f;
  t.release = 0.045f;
  AddTone(b, t);
  return Finish(b, 0.005f);
}

Buffer PageWhoosh() {
  Buffer b(0.4f);
  Noise n(23);
  // The squared sine starts and ends at silence, while the cutoff opens from 300 to 3800 Hz at the
  // middle and closes again.
  AddNoise(
      b, 0.0f, 0.4f, n, [](float u) { return std::sin(kPi * u) * std::sin(kPi * u); },
      [](float u) { return 300.0f + 3500.0f * std::sin(kPi * u); });
  return Finish(b);
}

Buffer PopTipBlip() {
  Buffer b(0.14f);
  Tone t;
  t.hold = 0.05f;
  t.hz = Glide(880.0f, 1320.0f, 0.05f);
  t.gain = 1.0f;
  t.attack = 0.004f;
  t.decay = 0.05f;
  t.sustain = 0.5f;
  t.release = 0.08f;
  t.harmonics = {0.25f};
  AddTone(b, t);
  return Finish(b);
}

// A struck metal tone: bright partials that die away fast.
void Bell(Buffer& b, float start, float hz, float gain, float length) {
  Tone t;
  t.start = start;
  t.hold = 0.0f;
  t.hz = Fixed(hz);
  t.gain = gain;
  t.attack = 0.002f;
  t.release = length;
  // The list starts at twice the base pitch, so these are the 2nd, 4th and 6th harmonics.
  t.harmonics = {0.5f, 0.0f, 0.3f, 0.0f, 0.15f};
  AddTone(b, t);
}

Buffer MoneyUp() {
  Buffer b(0.6f);
  Bell(b, 0.0f, NoteHz(83), 0.8f, 0.25f);  // B5
  Bell(b, 0.07f, NoteHz(88), 1.0f, 0.5f);  // E6
  Noise n(5);
  // The tick starts together with the second bell and sharpens its strike.
  AddNoise(
      b, 0.07f, 0.05f, n, [](float u) { return 0.15f * (1.0f - u); },
      [](float) { return 9000.0f; });
  return Finish(b);
}

Buffer MoneyDown() {
  Buffer b(0.5f);
  Tone t;
  t.hold = 0.35f;
  // The glide is longer than the hold, so the pitch is still falling as the note fades.
  t.hz = Glide(700.0f, 220.0f, 0.4f);
  t.wave = Wave::Triangle;
  t.gain = 1.0f;
  t.attack = 0.005f;
  t.decay = 0.2f;
  t.sustain = 0.7f;
  t.release = 0.12f;
  t.lowPass = 2500.0f;
  AddTone(b, t);
  return Finish(b);
}

Buffer Sweep(float from, float to, float hold) {
  // The extra 0.15 s leaves room for the 0.12 s release after the hold. The glide ends just as the
  // release begins.
  Buffer b(hold + 0.15f);
  Tone t;
  t.hold = hold;
  t.hz = Glide(from, to, hold);
  t.wave = Wave::Saw;
  t.gain = 1.0f;
  t.attack = 0.01f;
  t.decay = 0.1f;
  t.sustain = 0.8f;
  t.release = 0.12f;
  t.vibratoHz = 9.0f;
  t.vibratoDepth = 0.02f;
  t.lowPass = 1800.0f;
  AddTone(b, t);
  return Finish(b);
}

// A bright, slightly brassy note for fanfares and jingles.
void Brass(Buffer& b, float start, int midi, float hold, float gain = 1.0f) {
  Tone t;
  t.start = start;
  t.hold = hold;
  t.hz = Fixed(NoteHz(midi));
  t.wave = Wave::Saw;
  t.gain = gain;
  t.attack = 0.015f;
  t.decay = 0.08f;
  t.sustain = 0.7f;
  // Each note rings 0.15 s past its hold, so quick runs overlap slightly instead of leaving gaps.
  t.release = 0.15f;
  t.vibratoHz = 5.5f;
  t.vibratoDepth = 0.004f;
  t.lowPass = 2600.0f;
  AddTone(b, t);
}

Buffer EvolutionFanfare() {
  Buffer b(1.3f);
  const int notes[] = {72, 76, 79};  // C5 E5 G5, then a held C6 chord
  // Notes start at 0, 0.11 and 0.22 s, which puts the chord at 0.33 s on the next step of the same
  // rhythm.
  for (int i = 0; i < 3; ++i) Brass(b, 0.11f * i, notes[i], 0.09f, 0.8f);
  for (int midi : {84, 79, 76}) Brass(b, 0.33f, midi, 0.65f, midi == 84 ? 0.9f : 0.5f);
  // Four quiet bells step down five semitones at a time, from note 96 to 81, over the chord.
  for (int i = 0; i < 4; ++i) Bell(b, 0.33f + 0.09f * i, NoteHz(96 - 5 * i), 0.2f, 0.3f);
  return Finish(b, 0.05f);
}

Buffer DegenerationSlide() {
  Buffer b(1.0f);
  Tone t;
  t.hold = 0.75f;
  // A wide 4% vibrato on a falling, muffled square wave gives the wobble.
  t.hz = Glide(620.0f, 150.0f, 0.8f);
  t.wave = Wave::Square;
  t.gain = 1.0f;
  t.attack = 0.01f;
  t.decay = 0.3f;
  t.sustain = 0.6f;
  t.release = 0.2f;
  t.vibratoHz = 7.0f;
  t.vibratoDepth = 0.04f;
  t.lowPass = 1400.0f;
  AddTone(b, t);
  return Finish(b, 0.05f);
}

Buffer FailSting() {
  Buffer b(1.4f);
  Brass(b, 0.0f, 67, 0.18f);   // G4
  Brass(b, 0.22f, 63, 0.18f);  // Eb4
  // A C minor chord, with its root twice as loud as the other two notes.
  for (int midi : {60, 63, 55}) Brass(b, 0.44f, midi, 0.75f, midi == 60 ? 0.9f : 0.45f);
  return Finish(b, 0.08f);
}

Buffer WinJingle() {
  Buffer b(1.6f);
  const int run[] = {72, 76, 79, 76, 79, 84};
  for (int i = 0; i < 6; ++i) Brass(b, 0.1f * i, run[i], 0.08f, 0.75f);
  for (int midi : {84, 79, 76, 72}) Brass(b, 0.62f, midi, 0.7f, midi == 84 ? 0.8f : 0.45f);
  // The bell pitches cycle through 91, 93 and 95 twice, as a shimmer above the chord.
  for (int i = 0; i < 6; ++i) Bell(b, 0.62f + 0.07f * i, NoteHz(91 + (i % 3) * 2), 0.18f, 0.35f);
  return Finish(b, 0.08f);
}

Buffer FireworkPop(std::uint32_t seed) {
  Buffer b(0.8f);
  Noise n(seed);
  // The burst dulls as it dies: its cutoff falls from 5000 towards 1000 Hz.
  AddNoise(
      b, 0.0f, 0.08f, n, [](float u) { return std::pow(1.0f - u, 2.0f); },
      [](float u) { return 5000.0f - 4000.0f * u; });
  Tone thump;
  thump.hold = 0.0f;
  thump.hz = Glide(140.0f, 60.0f, 0.1f);
  thump.gain = 0.7f;
  thump.attack = 0.002f;
  thump.release = 0.15f;
  AddTone(b, thump);
  // Crackle: short bright ticks scattered through the tail.
  Noise place(seed * 7 + 1);
  for (int i = 0; i < 26; ++i) {
    const float at = 0.1f + place.Uniform(0.0f, 0.55f);
    // Later ticks are quieter: 0.35 at 0.1 s, 0.175 at 0.4 s and about 0.03 at the latest, 0.65 s.
    const float g = 0.35f * (1.0f - (at - 0.1f) / 0.6f);
    AddNoise(
        b, at, 0.006f, n, [g](float u) { return g * (1.0f - u); }, [](float) { return 8000.0f; });
  }
  return Finish(b, 0.05f);
}

Buffer GiftThud() {
  Buffer b(0.45f);
  Tone t;
  t.hold = 0.0f;
  t.hz = Glide(95.0f, 48.0f, 0.2f);
  t.gain = 1.0f;
  t.attack = 0.003f;
  t.release = 0.35f;
  t.harmonics = {0.3f};
  AddTone(b, t);
  Noise n(31);
  // The low cutoff keeps the impact noise dull, so it blends with the falling bass tone.
  AddNoise(
      b, 0.0f, 0.06f, n, [](float u) { return 0.5f * (1.0f - u); }, [](float) { return 900.0f; });
  return Finish(b, 0.04f);
}

Buffer LidSwoosh() {
  Buffer b(0.45f);
  Noise n(41);
  // Cubing the sine narrows the swell, and the squared u holds most of the brightening back until
  // late.
  AddNoise(
      b, 0.0f, 0.45f, n, [](float u) { return std::pow(std::sin(kPi * u), 3.0f); },
      [](float u) { return 600.0f + 5000.0f * u * u; });
  Tone air;
  air.hold = 0.3f;
  air.hz = Glide(300.0f, 900.0f, 0.35f);
  air.gain = 0.08f;
  air.attack = 0.1f;
  air.release = 0.1f;
  AddTone(b, air);
  return Finish(b, 0.04f);
}

Buffer Cheering() {
  Buffer b(2.6f);
  Noise n(53);
  // The crowd's body: several noise voices swelling and fading at their own rates.
  for (int v = 0; v < 6; ++v) {
    const float rate = 3.0f + v * 1.3f;
    const float phase = static_cast<float>(v);
    AddNoise(
        b, 0.0f, 2.6f, n,
        [=](float u) {
          // The swell peaks at about 1 s and reaches zero at 2 s; from there min holds it at zero,
          // leaving only the voices.
          const float swell = std::sin(kPi * std::min(u * 1.3f, 1.0f));
          // u * 2.6 is the time in seconds, so rate is in cycles per second. The bracket moves
          // between 0.2 and 1, and phase keeps the six voices from pulsing together.
          return 0.35f * swell * (0.6f + 0.4f * std::sin(2.0f * kPi * rate * u * 2.6f + phase));
        },
        [v](float) { return 900.0f + 250.0f * v; });
  }
  // Voices rising out of it: short vowel-like glides.
  Noise place(59);
  for (int i = 0; i < 18; ++i) {
    // The latest voice can start at 1.9 s and ends by 2.35 s, inside the buffer.
    const float at = place.Uniform(0.05f, 1.9f);
    const float base = place.Uniform(260.0f, 520.0f);
    Tone yay;
    yay.start = at;
    yay.hold = 0.25f;
    yay.hz = Glide(base, base * 1.35f, 0.2f);
    yay.wave = Wave::Saw;
    yay.gain = 0.12f;
    yay.attack = 0.04f;
    yay.release = 0.2f;
    yay.vibratoHz = 6.0f;
    yay.vibratoDepth = 0.03f;
    yay.lowPass = 1500.0f;
    AddTone(b, yay);
  }
  return Finish(b, 0.4f, 0.15f);
}

// An 8-second loop at 120 beats a minute: drums, bass, chords and a light tune. Notes that run
// past the end wrap to the start, so the loop point is seamless.
Buffer LevelMusic() {
  constexpr float kBeat = 0.5f;
  Buffer b(16 * kBeat, true);
  Noise n(61);
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};  // C Am F G
  const int bass[4] = {36, 33, 29, 31};
  for (int bar = 0; bar < 4; ++bar) {
    const float t0 = bar * 4 * kBeat;
    for (int midi : chords[bar]) {
      Tone pad;
      pad.start = t0;
      // Hold and release make 2.2 s in a 2 s bar, so each chord fades under the next, and the last
      // one fades under the first through the wrap.
      pad.hold = 4 * kBeat - 0.1f;
      pad.hz = Fixed(NoteHz(midi));
      pad.wave = Wave::Triangle;
      pad.gain = 0.12f;
      pad.attack = 0.08f;
      pad.decay = 0.5f;
      pad.sustain = 0.7f;
      pad.release = 0.3f;
      AddTone(b, pad);
    }
    for (int beat = 0; beat < 4; ++beat) {
      const float t = t0 + beat * kBeat;
      Tone bs;
      bs.start = t;
      bs.hold = kBeat * 0.6f;
      // The bass plays the chord's root, except on the third beat, where it goes up a fifth (7
      // semitones).
      bs.hz = Fixed(NoteHz(bass[bar] + (beat == 2 ? 7 : 0)));
      bs.wave = Wave::Saw;
      bs.gain = 0.3f;
      bs.attack = 0.005f;
      bs.decay = 0.15f;
      bs.sustain = 0.5f;
      bs.release = 0.08f;
      bs.lowPass = 500.0f;
      AddTone(b, bs);
      // Kick on every beat, hat on the off-beats.
      Tone kick;
      kick.start = t;
      kick.hold = 0.0f;
      kick.hz = Glide(120.0f, 45.0f, 0.08f);
      kick.gain = 0.5f;
      kick.attack = 0.002f;
      kick.release = 0.18f;
      AddTone(b, kick);
      AddNoise(
          b, t + kBeat / 2, 0.04f, n, [](float u) { return 0.12f * (1.0f - u); },
          [](float) { return 9000.0f; });
    }
  }
  // One note per beat, four to each bar, so this table must stay in step with the chords.
  const int tune[16] = {76, 79, 81, 79, 76, 72, 74, 76, 77, 76, 72, 69, 71, 74, 79, 74};
  for (int i = 0; i < 16; ++i) {
    Tone lead;
    lead.start = i * kBeat;
    lead.hold = kBeat * 0.45f;
    lead.hz = Fixed(NoteHz(tune[i]));
    lead.wave = Wave::Square;
    lead.gain = 0.1f;
    lead.attack = 0.01f;
    lead.decay = 0.1f;
    lead.sustain = 0.6f;
    lead.release = 0.15f;
    lead.lowPass = 2200.0f;
    AddTone(b, lead);
  }
  // Finish is skipped here, because its fades would leave a dip at the loop point. The lower
  // targets keep the music under the other sounds.
  b.Normalise(0.7f, 0.16f);
  return b;
}

}  // namespace

// Sounds that differ only in their parameters share a maker through a small lambda.
std::vector<Sound> SoundSet() {
  return {
      {"button_click.wav", ButtonClick},
      {"page_whoosh.wav", PageWhoosh},
      {"poptip_blip.wav", PopTipBlip},
      {"money_up.wav", MoneyUp},
      {"money_down.wav", MoneyDown},
      {"speed_up.wav", [] { return Sweep(300.0f, 1200.0f, 0.4f); }},
      {"speed_down.wav", [] { return Sweep(1000.0f, 250.0f, 0.4f); }},
      {"evolution.wav", EvolutionFanfare},
      {"degeneration.wav", DegenerationSlide},
      {"fail.wav", FailSting},
      {"win.wav", WinJingle},
      {"firework_pop_1.wav", [] { return FireworkPop(71); }},
      {"firework_pop_2.wav", [] { return FireworkPop(89); }},
      {"gift_thud.wav", GiftThud},
      {"lid_swoosh.wav", LidSwoosh},
      {"cheering.wav", Cheering},
      {"level_music.wav", LevelMusic},
  };
}

}  // namespace rw::soundgen
