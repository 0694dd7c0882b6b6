// Playback through the loopback device: gains, pitch, delays, start samples, loops, muting.
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "tests/engine/audio/LoopbackFixture.h"

namespace rw::testing {
namespace {

using Playback = LoopbackTest;

// Plays generated tones on a loopback device and measures the rendered samples, so gain, timing
// and panning are checked without a sound card. Frame renders one sixtieth of a second and then
// advances the clock by the same amount; audio and playback state agree only while the two move
// together. SteadyPeak runs several such frames and drops the first ones, where gain changes are
// still being smoothed. The PlaybackWithoutSound tests open the device themselves and mostly step
// the clock by hand, to show that playback keeps time with no audible output.
TEST_F(Playback, VolumeScalesTheRenderedAmplitude) {
  auto clip = Tone(1.0f);
  AudioPlayback full, half;
  full.SetClip(clip);
  half.SetClip(clip);
  half.SetVolume(0.5f);

  full.Play();
  const float fullPeak = SteadyPeak();
  full.Stop();
  SteadyPeak(1, 2);  // let the stop settle
  half.Play();
  const float halfPeak = SteadyPeak();

  // Guards the ratio below: two silent readings would say nothing about volume.
  ASSERT_GT(fullPeak, 0.1f);
  EXPECT_NEAR(halfPeak / fullPeak, 0.5f, 0.01f);
}

// Frames rendered until the sound falls silent, and whether the clock agreed.
int FramesUntilSilent(AudioPlayback& p, int limit) {
  for (int i = 0; i < limit; ++i) {
    const Peak peak = Frame();
    // The tone passes through 10 full cycles in one 800-sample frame, so a peak this low means
    // that the sound has ended, not that it crossed zero. The index i then equals the number of
    // frames heard.
    if (peak.Max() < 1e-4f) {
      EXPECT_FALSE(p.IsPlaying()) << "heard nothing at frame " << i << " but still playing";
      return i;
    }
  }
  // The sound never fell silent; callers pass a limit well above the count they expect, so this
  // fails their check.
  return limit;
}

TEST_F(Playback, PitchTwoEndsInHalfTheTime) {
  auto clip = Tone(0.5f);  // 30 frames at pitch 1
  AudioPlayback p;
  p.SetClip(clip);
  p.Play();
  const int normal = FramesUntilSilent(p, 100);
  p.SetPitch(2.0f);
  p.Play();
  const int fast = FramesUntilSilent(p, 100);
  EXPECT_NEAR(normal, 30, 1);
  EXPECT_NEAR(fast, 15, 1);
}

TEST_F(Playback, StartSampleAndDelayShiftTheEnd) {
  auto clip = Tone(0.5f);
  AudioPlayback p;
  p.SetClip(clip);
  // Starts 12000 samples into 24000, which leaves 0.25 s, or 15 frames.
  p.SetTimeSamples(clip->Samples() / 2);
  EXPECT_NEAR(p.Time(), 0.25f, 1e-3f);
  p.Play();
  EXPECT_NEAR(FramesUntilSilent(p, 100), 15, 1);
  EXPECT_EQ(p.TimeSamples(), 0) << "a finished play rewinds";

  p.PlayDelayed(0.25f);  // 15 frames of waiting, then 30 of sound
  int firstHeard = -1, lastHeard = -1;
  for (int i = 0; i < 80; ++i) {
    // Asked before the frame is rendered. The waiting time counts as playing, so the answer stays
    // true for 15 + 30 = 45 frames, 0 to 44.
    EXPECT_EQ(p.IsPlaying(), i < 45) << "frame " << i;
    if (Frame().Max() > 1e-4f) {
      if (firstHeard < 0) firstHeard = i;
      lastHeard = i;
    }
  }
  EXPECT_NEAR(firstHeard, 15, 1);
  EXPECT_NEAR(lastHeard, 44, 1);
}

TEST_F(Playback, LoopingSoundKeepsPlayingUntilStopped) {
  AudioPlayback p;
  p.SetClip(Tone(0.1f));
  p.SetLoop(true);
  p.Play();
  // 120 frames are 2 s, or 20 rounds of the 0.1 s clip; a gap at the seam as long as a frame would
  // show up as a quiet one.
  for (int i = 0; i < 120; ++i) {
    ASSERT_GT(Frame().Max(), 0.1f) << "frame " << i;
  }
  EXPECT_TRUE(p.IsPlaying());
  // The position wraps with each round instead of adding up to 2 s.
  EXPECT_LT(p.Time(), 0.1f);
  p.Stop();
  // Renders two frames and ignores them, so that the tail of the stopped sound is gone before the
  // reading.
  SteadyPeak(1, 1);
  EXPECT_LT(SteadyPeak(), 1e-4f);
  EXPECT_FALSE(p.IsPlaying());
}

TEST_F(Playback, MixerGroupDecibelsBecomeGain) {
  auto mixer = AudioMixer::MakeDefault();
  AudioPlayback p;
  p.SetClip(Tone(2.0f));
  p.SetOutputAudioMixerGroup(mixer->FindGroup("SoundFX"));
  p.Play();
  const float at0 = SteadyPeak();
  // Changes the group while the sound plays; the playback must pick it up without another call.
  // -35 dB is a gain of 10^-1.75 = 0.0178.
  ASSERT_TRUE(mixer->SetFloat("Sound FX Volume", -35.0f));
  const float atMinus35 = SteadyPeak(4, 2);
  EXPECT_NEAR(atMinus35 / at0, 0.0178f, 0.0005f);
  mixer->SetFloat("Music Volume", -80.0f);  // another group leaves this one alone
  EXPECT_NEAR(SteadyPeak(4, 2) / at0, 0.0178f, 0.0005f);
}

TEST_F(Playback, MuteSilencesWithoutStopping) {
  AudioPlayback p;
  p.SetClip(Tone(1.0f));
  p.Play();
  ASSERT_GT(SteadyPeak(), 0.1f);
  AudioDevice::SetMuted(true);
  EXPECT_LT(SteadyPeak(4, 2), 1e-4f);
  // Muting leaves the clock running. The three readings take 5 + 6 + 6 = 17 of the tone's 60
  // frames, so it cannot end by itself here.
  EXPECT_TRUE(p.IsPlaying());
  AudioDevice::SetMuted(false);
  EXPECT_GT(SteadyPeak(4, 2), 0.1f);
}

TEST_F(Playback, APauseHoldsPlayingSoundsWhereTheyAreWhileNewOnesPlay) {
  AudioPlayback music, click, waiting;
  music.SetClip(Tone(2.0f));
  music.SetLoop(true);
  music.Play();
  waiting.SetClip(Tone(1.0f));
  // A wait of 12 frames, of which the next reading uses up 5, so the start is still pending when
  // the pause begins.
  waiting.PlayDelayed(0.2f);
  ASSERT_GT(SteadyPeak(), 0.1f);
  // Holds the sounds that are active at this moment; the click starts afterwards and is therefore
  // not held.
  AudioDevice::SetPaused(true);
  const int held = music.TimeSamples();
  // 14 frames pass here, longer than the whole 12-frame delay, so `waiting` would have started if
  // its delay were still counting down.
  EXPECT_LT(SteadyPeak(12, 2), 1e-4f) << "the held sounds are silent";
  EXPECT_EQ(music.TimeSamples(), held) << "and their clocks stand still";
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_TRUE(waiting.IsWaiting()) << "a delayed start waits out the pause too";

  click.SetClip(Tone(0.5f));
  click.Play();
  EXPECT_GT(SteadyPeak(), 0.1f) << "a sound started during the pause (a page's click) is heard";
  click.Stop();

  AudioDevice::SetPaused(false);
  EXPECT_GT(SteadyPeak(), 0.1f);
  // The 2 s loop has not wrapped yet, so positions can be compared directly.
  EXPECT_GT(music.TimeSamples(), held);
  EXPECT_LT(music.TimeSamples(), held + kRate / 2) << "it went on from where it stopped";
}

TEST_F(Playback, AMutedMixerSilencesItsGroupsAndKeepsTheirVolumes) {
  auto mixer = AudioMixer::MakeDefault();
  auto group = mixer->FindGroup("Music");
  ASSERT_TRUE(group);
  // A value other than the default 0 dB, so a mute that reset the volume would be noticed.
  group->SetVolumeDb(-6.0f);
  AudioPlayback p;
  p.SetClip(Tone(1.0f));
  p.SetOutputAudioMixerGroup(group);
  p.Play();
  const float before = SteadyPeak();
  ASSERT_GT(before, 0.05f);
  mixer->SetMuted(true);
  EXPECT_LT(SteadyPeak(4, 2), 1e-4f);
  EXPECT_EQ(group->VolumeDb(), -6.0f);
  mixer->SetMuted(false);
  EXPECT_NEAR(SteadyPeak(4, 2), before, 0.01f);
}

TEST_F(Playback, SpatialBlendPansOnlyPositionedSounds) {
  struct Case {
    glm::vec3 forward;
    bool rightLouder;
  };
  // Facing +Z, +X is on the right; turned round, it is on the left.
  for (const Case c : {Case{{0, 0, 1}, true}, Case{{0, 0, -1}, false}}) {
    SCOPED_TRACE(c.forward.z);
    AudioDevice::SetListener({0, 0, 0}, c.forward, {0, 1, 0});
    AudioPlayback p;
    p.SetClip(Tone(2.0f));
    p.SetPosition({3.0f, 0.0f, 0.0f});
    p.SetSpatialBlend(1.0f);
    p.Play();
    // Lets the gains settle before the one frame that is compared; its value is not needed.
    SteadyPeak();
    const Peak positioned = Frame();
    if (c.rightLouder) {
      EXPECT_GT(positioned.right, positioned.left * 2.0f);
    } else {
      EXPECT_GT(positioned.left, positioned.right * 2.0f);
    }
  }
  // Keeps the same position, off to one side, but leaves the spatial blend at its default; both
  // channels must then be equally loud.
  AudioPlayback p;
  p.SetClip(Tone(2.0f));
  p.SetPosition({3.0f, 0.0f, 0.0f});
  p.Play();
  SteadyPeak(1, 2);
  Peak flat = Frame();
  EXPECT_NEAR(flat.left, flat.right, 1e-3f);
}

TEST(PlaybackWithoutSound, SoftwareStateKeepsTimeAndEnds) {
  ASSERT_EQ(AudioDevice::Open(AudioDevice::Mode::Software), AudioDevice::Mode::Software);
  EXPECT_FALSE(AudioDevice::HasOpenAL());
  AudioPlayback p;
  p.SetClip(Tone(0.5f));
  p.SetPitch(2.0f);
  p.PlayDelayed(0.1f);
  // Uses up exactly the delay, so the clip itself starts from here.
  AudioDevice::Advance(0.1f);
  EXPECT_TRUE(p.IsPlaying());
  // At pitch 2, 0.125 s of real time covers 0.25 s of the clip.
  AudioDevice::Advance(0.125f);
  EXPECT_NEAR(p.Time(), 0.25f, 1e-3f);
  // Another 0.26 s of clip makes 0.51 s, just past its end at 0.5 s.
  AudioDevice::Advance(0.13f);
  EXPECT_FALSE(p.IsPlaying());
  // Silence of the right size, never a crash.
  EXPECT_EQ(AudioDevice::Render(10).size(), 20u);
  AudioDevice::Close();
}

TEST(PlaybackWithoutSound, DefaultDeviceRunsOnTheNullDriver) {
  // Tests run with the null driver selected: a device opens, plays and keeps time silently.
  const AudioDevice::Mode mode = AudioDevice::Open();
  // The mode is not pinned down further, because it depends on the machine; the timing below must
  // hold either way.
  EXPECT_NE(mode, AudioDevice::Mode::Loopback);
  AudioPlayback p;
  p.SetClip(Tone(0.2f));
  p.Play();
  AudioDevice::Advance(0.1f);
  EXPECT_TRUE(p.IsPlaying());
  AudioDevice::Advance(0.11f);
  EXPECT_FALSE(p.IsPlaying());
  AudioDevice::Close();
}

// Run by its own ctest entry with an OpenAL driver list that names no real driver, which is how
// a machine without a sound card looks: the device falls back to software state.
TEST(PlaybackWithoutSound, NoSoundCardFallsBackToSoftware) {
  // Other runs skip this test, since they may well have a device to open.
  if (!std::getenv("RW_AUDIO_EXPECT_NO_DEVICE")) GTEST_SKIP() << "needs the no-device environment";
  EXPECT_EQ(AudioDevice::Open(), AudioDevice::Mode::Software);
  EXPECT_FALSE(AudioDevice::HasOpenAL());
  AudioPlayback p;
  p.SetClip(Tone(0.2f));
  p.Play();
  AudioDevice::Advance(0.1f);
  EXPECT_TRUE(p.IsPlaying());
  EXPECT_NEAR(p.Time(), 0.1f, 1e-3f);
  AudioDevice::Advance(0.11f);
  EXPECT_FALSE(p.IsPlaying());
  AudioDevice::Close();
}

TEST(PlaybackWithoutSound, ReopeningTheDeviceResumesPlayingSounds) {
  AudioDevice::Open(AudioDevice::Mode::Software);
  AudioPlayback p;
  p.SetClip(Tone(2.0f));
  p.Play();
  AudioDevice::Advance(0.5f);
  // Opened again with no Close in between, while the sound is half a second in.
  ASSERT_EQ(AudioDevice::Open(AudioDevice::Mode::Loopback, kRate), AudioDevice::Mode::Loopback);
  AudioDevice::Render(kFrame);
  EXPECT_GT(PeakOf(AudioDevice::Render(kFrame)).Max(), 0.1f);
  // Render alone does not move the clock; only Advance does, so the two blocks leave the time at
  // 0.5 s.
  EXPECT_NEAR(p.Time(), 0.5f, 1e-3f);
  AudioDevice::Close();
}

}  // namespace
}  // namespace rw::testing
