// Voices heard through the loopback device: fades, loops, finishing by real playing time.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "tests/game/audio/GameAudioFixture.h"

namespace rw::game::testing {
namespace {

using Voice = GameAudioTest;

// Plays voices through the manager and measures the peak of each rendered frame, to check that
// fades, loops, delays and pitch are heard as configured. A voice counts as finished once it is in
// the manager's idle list, which this helper searches. The test tone runs at 600 Hz, so a frame of
// 800 samples at 48000 a second holds ten full cycles and its peak follows the gain closely. A
// last fixture repeats the basic case in software mode.
bool Pooled(AudioManager* m, AudioUnit* u) {
  for (AudioUnit* idle : m->IdleAudioUnits()) {
    if (idle == u) return true;
  }
  return false;
}

TEST_F(Voice, StopWithFadeOutFallsLinearlyThenPools) {
  AudioManager* m = TheManager();
  auto sound = Sound(3.0f);
  sound->fade = {0.0f, 0.5f};
  AudioUnit* voice = m->Play(sound);
  Frame();
  Frame();
  // The third frame serves as the reference level; later peaks are divided by it, so the checks do
  // not depend on the tone's amplitude.
  const float full = Frame();
  ASSERT_GT(full, 0.1f);
  voice->Stop();
  std::vector<float> peaks;
  // The voice must stay out of the pool while it fades. The limit of 40 frames ends the loop even
  // if the fade never finishes.
  for (int i = 0; i < 40 && voice->IsPlaying(); ++i) {
    EXPECT_FALSE(Pooled(m, voice));
    peaks.push_back(Frame() / full);
  }
  // 30 frames of 1/60 s. The mixer ramps each frame from the last gain to the new one, so a
  // frame's peak is the factor it started from: 1 - k/30. The frame the fade ends is silent.
  ASSERT_NEAR(static_cast<int>(peaks.size()), 30, 1);
  // Leaves out the last peak, which is checked for silence separately.
  for (std::size_t k = 0; k + 1 < peaks.size(); ++k) {
    EXPECT_NEAR(peaks[k], 1.0f - static_cast<float>(k) / 30.0f, 0.01f) << "frame " << k;
  }
  EXPECT_LT(peaks.back(), 1e-4f);
  EXPECT_TRUE(Pooled(m, voice));
  EXPECT_LT(Frame(), 1e-4f);
  EXPECT_FLOAT_EQ(voice->FadeVolumeMultiplier(), 1.0f) << "the finishing reset";
}

TEST_F(Voice, FadeOutStartsByItselfWhenTheClipIsEnding) {
  AudioManager* m = TheManager();
  auto sound = Sound(2.0f);
  sound->fade = {0.0f, 1.0f};
  AudioUnit* voice = m->Play(sound);
  // -1 means not seen yet, so each variable keeps the first frame at which its condition held.
  int fadingFrom = -1, finishedAt = -1;
  for (int i = 0; i < 150; ++i) {
    Frame();
    if (fadingFrom < 0 && voice->IsFadingOut()) fadingFrom = i;
    if (finishedAt < 0 && Pooled(m, voice)) finishedAt = i;
  }
  // The fade must start at 2 - 1 = 1 s, which is frame 60, and the voice must be pooled at 2 s,
  // frame 120.
  EXPECT_NEAR(fadingFrom, 60, 2) << "1 s before the end of a 2 s clip";
  EXPECT_NEAR(finishedAt, 120, 2);
}

TEST_F(Voice, LoopingSoundOnlyEndsWhenStopped) {
  AudioManager* m = TheManager();
  auto sound = Sound(0.1f);
  sound->loop = true;
  AudioUnit* voice = m->Play(sound);
  EXPECT_LT(voice->FinishTimeLeft(), 0.0f) << "no finish is scheduled for a loop";
  // 180 frames are 3 s, or 30 rounds of the 0.1 s clip. A gap of a whole frame at the loop point
  // would fail here.
  for (int i = 0; i < 180; ++i) ASSERT_GT(Frame(), 0.1f) << "frame " << i;
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_FALSE(Pooled(m, voice));
  voice->Stop();
  // Without a fade-out, Stop returns the voice to the pool immediately, before another frame runs.
  EXPECT_TRUE(Pooled(m, voice));
  // One frame is let through for the gain to ramp down; the next must be silent.
  Frame();
  EXPECT_LT(Frame(), 1e-4f);
}

// The finish comes after the delay plus the clip's real playing time, length / pitch: a slowed
// clip is heard to its end, and a sped-up one frees its voice as soon as it falls silent.
TEST_F(Voice, FinishFollowsTheRealPlayingTime) {
  AudioManager* m = TheManager();
  struct Case {
    float pitch;
    float delay;
  };
  for (const Case c : {Case{0.5f, 0.0f}, Case{1.0f, 0.25f}, Case{2.0f, 0.25f}}) {
    SCOPED_TRACE(c.pitch);
    auto sound = Sound(0.5f);
    sound->pitch = c.pitch;
    // Equal bounds turn the random delay into a fixed one.
    sound->delay = {c.delay, c.delay};
    AudioUnit* voice = m->Play(sound);
    // Pitch 0.5 without delay gives 0.5 / 0.5 = 1 s, or 60 frames. Pitch 2 with 0.25 s delay gives
    // 0.25 + 0.25 = 0.5 s, or 30 frames, so the last audible frame is about index 29.
    const float expected = c.delay + 0.5f / c.pitch;
    EXPECT_NEAR(voice->FinishTimeLeft(), expected, 1e-4f);
    int lastHeard = -1, pooledAt = -1;
    for (int i = 0; i < 120 && pooledAt < 0; ++i) {
      if (Frame() > 1e-4f) lastHeard = i;
      if (Pooled(m, voice)) pooledAt = i;
    }
    const int frames = static_cast<int>(std::lround(expected / kDt));
    EXPECT_NEAR(lastHeard, frames - 1, 1) << "heard to the end of the clip";
    EXPECT_NEAR(pooledAt, frames - 1, 1) << "finished as it falls silent";
  }
}

TEST_F(Voice, FadeInRisesFromSilence) {
  AudioManager* m = TheManager();
  auto sound = Sound(2.0f);
  sound->fade = {0.5f, 0.0f};
  m->Play(sound);
  std::vector<float> peaks;
  for (int i = 0; i < 45; ++i) peaks.push_back(Frame());
  const float full = peaks.back();
  ASSERT_GT(full, 0.1f);
  EXPECT_LT(peaks[0] / full, 0.1f) << "the first frame is not heard at full volume";
  // The 0.5 s fade takes 30 frames. Index 14 is the fifteenth frame and ends at 15/30, half the
  // full level; index 40 lies well past the fade.
  EXPECT_NEAR(peaks[14] / full, 0.5f, 0.05f);
  EXPECT_NEAR(peaks[40] / full, 1.0f, 0.05f);
}

TEST_F(Voice, StopOfAQuietVoiceFinishesAtOnce) {
  AudioManager* m = TheManager();
  auto sound = Sound(0.05f);
  sound->fade = {0.0f, 0.5f};
  AudioUnit* voice = m->Play(sound);
  // The clip lasts 3 frames, so after ten the voice is idle again.
  for (int i = 0; i < 10; ++i) Frame();
  ASSERT_TRUE(Pooled(m, voice));
  voice->SetAudioData(sound);  // assigned again but not started
  // The sound has a 0.5 s fade-out, but nothing is playing, so Stop must neither start a fade nor
  // take the voice out of the pool.
  voice->Stop();
  EXPECT_TRUE(Pooled(m, voice));
  EXPECT_FALSE(voice->IsFadingOut());
}

TEST_F(Voice, AssignmentDrawsAndStartSample) {
  AudioManager* m = TheManager();
  auto sound = Sound(1.0f);
  sound->volume = 0.4f;
  sound->pitch = 1.5f;
  sound->randomStartPos = true;
  sound->delay = {0.1f, 0.2f};
  AudioUnit* voice = m->Play(sound, 0.5f);
  AudioSource* source = voice->GetAudioSource();
  // The sound's own volume and the factor given to Play multiply: 0.4 × 0.5 = 0.2.
  EXPECT_FLOAT_EQ(source->volume, 0.4f * 0.5f);
  EXPECT_FLOAT_EQ(source->pitch, 1.5f);
  EXPECT_GE(voice->CurDelay(), 0.1f);
  EXPECT_LE(voice->CurDelay(), 0.2f);
  // The delay is at least 0.1 s, so the source has not begun right after Play.
  EXPECT_TRUE(source->IsWaiting());
  // Random start positions spread over the clip.
  int late = 0;
  // Each assignment draws a new start in the 1 s clip, and late counts those in the second half.
  // About 10 of 20 are expected; the wide bounds leave room for chance.
  for (int i = 0; i < 20; ++i) {
    voice->SetAudioData(sound);
    late += source->TimeSamples() > kRate / 2;
  }
  EXPECT_GT(late, 2);
  EXPECT_LT(late, 18);
}

TEST_F(Voice, FollowsItsTarget) {
  AudioManager* m = TheManager();
  SceneObject* toy = scene.CreateObject("Toy");
  toy->GetTransform().SetPosition({1, 2, 3});
  AudioUnit* voice = m->Play(Sound(1.0f));
  voice->SetTarget(&toy->GetTransform());
  // The position is read after a frame, since following happens as the frame updates. The second
  // move shows that the target is tracked rather than read once.
  Frame();
  EXPECT_EQ(voice->Position(), glm::vec3(1, 2, 3));
  toy->GetTransform().SetPosition({4, 5, 6});
  Frame();
  EXPECT_EQ(voice->Position(), glm::vec3(4, 5, 6));
  // The new position must reach the playback object as well as the voice.
  EXPECT_EQ(voice->GetAudioSource()->Playback().Position(), glm::vec3(4, 5, 6));
}

// Passes the software mode to the fixture, which then skips its check for loopback.
class SilentVoice : public GameAudioTest {
 protected:
  SilentVoice() : GameAudioTest(AudioDevice::Mode::Software) {}
};

TEST_F(SilentVoice, GameRunsWithNoSoundCard) {
  EXPECT_FALSE(AudioDevice::HasOpenAL());
  AudioManager* m = TheManager();
  ASSERT_NE(m, nullptr);
  AudioUnit* voice = m->Play("ButtonClick");
  ASSERT_NE(voice, nullptr);
  EXPECT_TRUE(voice->IsPlaying());
  // Voices must finish by passing time alone here: 30 frames, or 0.5 s, bring the click back to
  // the pool.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FALSE(voice->IsPlaying());
  EXPECT_EQ(m->IdleAudioUnits().size(), 1u);
}

}  // namespace
}  // namespace rw::game::testing
