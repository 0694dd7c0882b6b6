// The audio manager: its resource, the voice pool, the play queue and the volume levels.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "tests/game/audio/GameAudioFixture.h"

namespace rw::game::testing {
namespace {

using Manager = GameAudioTest;

// Drives the audio manager through whole frames of the fixture, at 60 a second. A sound is played
// at once or queued, takes a voice from the idle pool or a new one, and goes back to the pool when
// it ends. The tests observe this through the voice lists, the parent transforms, the mixer
// parameters and the rendered peak. Time moves only when Frame is called, so durations in seconds
// turn into exact frame counts.
TEST_F(Manager, InstanceIsMadeFromTheNamedResource) {
  AudioManager* m = TheManager();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Owner().Name(), "SYS Audio Manager");
  EXPECT_EQ(TheManager(), m);
  ASSERT_TRUE(m->category);
  ASSERT_TRUE(m->audioUnitPrefab);

  AudioUnit* voice = m->Play("ButtonClick");
  ASSERT_NE(voice, nullptr);
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_EQ(voice->GetTransform().Parent(), m->playingArea.Get());
  EXPECT_EQ(m->Play("NoSuchSound"), nullptr);
  EXPECT_EQ(m->Play(std::shared_ptr<AudioData>()), nullptr);

  // Destroy takes effect when the frame flushes destroyed objects, so the reference is checked
  // after Frame. The next request for the instance must then build a new, working manager.
  Ref<AudioManager> old(m);
  scene.Destroy(&m->Owner());
  Frame();
  EXPECT_FALSE(old);
  EXPECT_EQ(AudioManager::Current(), nullptr);
  AudioManager* again = TheManager();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->IsAlive());
  EXPECT_EQ(again->Play("ButtonClick")->GetTransform().Parent(), again->playingArea.Get());
}

TEST_F(Manager, PoolKeepsVoicesInTheOrderTheyFinished) {
  AudioManager* m = TheManager();
  auto longer = Sound(0.3f), shorter = Sound(0.1f);
  AudioUnit* a = m->Play(longer);
  AudioUnit* b = m->Play(shorter);
  ASSERT_NE(a, b);
  EXPECT_EQ(m->AudioUnits().size(), 2u);
  // 30 frames are 0.5 s, enough for both sounds. The 0.1 s one ends after about 6 frames and the
  // 0.3 s one after about 18, so b enters the pool before a although it started later.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(m->IdleAudioUnits(), (std::vector<AudioUnit*>{b, a}));
  EXPECT_EQ(b->GetTransform().Parent(), m->idleArea.Get());
  EXPECT_FALSE(b->GetAudioSource()->Enabled());
  EXPECT_EQ(m->Play(longer), b) << "reuse comes from the head of the pool";
  EXPECT_EQ(m->AudioUnits().size(), 2u);
}

TEST_F(Manager, QueueKeepsMaxLengthPlusOneAndSpacesThem) {
  AudioManager* m = TheManager();
  struct Case {
    float gap;
    int minFramesApart;
  };
  // At 60 frames a second a gap of 0.1 s is 6 frames. A gap of 0 still leaves one frame between
  // starts.
  for (const Case c : {Case{0.1f, 6}, Case{0.0f, 1}}) {
    SCOPED_TRACE(c.gap);
    m->playQueueGap = c.gap;
    m->playQueueMaxLength = 2;
    auto sound = Sound(1.0f);
    for (int i = 0; i < 5; ++i) m->PlayQueued({static_cast<float>(i), 0, 0}, sound);
    // Five requests against a maximum of 2 leave 2 + 1 = 3 waiting.
    EXPECT_EQ(m->PlayQueueLength(), 3u);
    std::vector<int> startFrames;
    std::size_t before = 0;
    // The sounds last 60 frames and the loop runs 40, so none ends inside it. A rise in the
    // playing count therefore marks a start.
    for (int frame = 0; frame < 40; ++frame) {
      Frame();
      std::size_t playing = 0;
      // The list can hold references to destroyed voices, so each is tested before use.
      for (const auto& u : m->AudioUnits()) playing += u && u->IsPlaying();
      if (playing > before) startFrames.push_back(frame);
      EXPECT_LE(playing, before + 1) << "one queued sound a frame at most";
      before = playing;
    }
    ASSERT_EQ(startFrames.size(), 3u);
    EXPECT_GE(startFrames[1] - startFrames[0], c.minFramesApart);
    EXPECT_GE(startFrames[2] - startFrames[1], c.minFramesApart);
    // Silences the voices so that the next case counts its starts from zero again.
    for (const auto& u : m->AudioUnits()) u->Stop();
    Frame();
  }
}

// The queued position (3, 4, 5) must arrive as (3, 4, 0), and the volume factor must survive the
// wait in the queue.
TEST_F(Manager, QueuedPlayDropsTheDepth) {
  AudioManager* m = TheManager();
  m->playQueueGap = 0.0f;
  m->PlayQueued({3, 4, 5}, Sound(1.0f), 0.5f);
  Frame();
  ASSERT_EQ(m->AudioUnits().size(), 1u);
  AudioUnit* voice = m->AudioUnits()[0].Get();
  EXPECT_EQ(voice->Position(), glm::vec3(3, 4, 0));
  EXPECT_FLOAT_EQ(voice->Volume(), 0.5f);
}

TEST_F(Manager, VolumeLevelsBecomeDecibels) {
  AudioManager* m = TheManager();
  ASSERT_TRUE(m->audioMixer);
  auto& mixer = *m->audioMixer;
  struct Case {
    void (AudioManager::*set)(float);
    float level;
    std::vector<const char*> written;
    float db;
  };
  // The level is limited to 0 to 1 and mapped linearly onto -70 to 0 dB: 0.25 gives -70 × 0.75 =
  // -52.5. Effects and music each write two mixer parameters.
  const Case cases[] = {
      {&AudioManager::SetSfxVolume, 0.5f, {"Sound FX Volume", "UI Volume"}, -35.0f},
      {&AudioManager::SetSfxVolume, 2.0f, {"Sound FX Volume", "UI Volume"}, 0.0f},
      {&AudioManager::SetSfxVolume, -1.0f, {"Sound FX Volume", "UI Volume"}, -70.0f},
      {&AudioManager::SetMusicVolume, 0.25f, {"Music Volume", "Overlay Music Volume"}, -52.5f},
      {&AudioManager::SetEnvVolume, 1.0f, {"Env Volume"}, 0.0f},
  };
  for (const Case& c : cases) {
    (m->*c.set)(c.level);
    for (const char* p : c.written)
      EXPECT_FLOAT_EQ(*mixer.GetFloat(p), c.db) << p << " " << c.level;
  }
  // The last effects case passed -1. The getter returns that raw level, while the mixer holds the
  // value for 0.
  EXPECT_FLOAT_EQ(m->SfxVolume(), -1.0f) << "the level is stored as given";
  EXPECT_FLOAT_EQ(*mixer.GetFloat("Sound FX Volume"), -70.0f) << "music left effects alone";
}

TEST_F(Manager, EffectsLevelAttenuatesWhatIsHeard) {
  AudioManager* m = TheManager();
  auto sound = Sound(3.0f);
  sound->mixerGroup = m->audioMixer->FindGroup("SoundFX");
  m->Play(sound);
  Frame();
  Frame();
  const float full = Frame();
  m->SetSfxVolume(0.5f);  // -35 dB
  // Two frames pass before measuring, so that the gain change has settled.
  Frame();
  Frame();
  // -35 dB is a factor of 10^(-35/20), about 0.0178.
  EXPECT_NEAR(Frame() / full, 0.0178f, 0.0006f);
}

TEST_F(Manager, WithoutRecyclingEveryPlayMakesAVoiceAndFinishingDestroysIt) {
  AudioManager* m = TheManager();
  m->enableRecycle = false;
  auto sound = Sound(0.05f);
  AudioUnit* first = m->Play(sound);
  Ref<AudioUnit> firstRef(first);
  // A 0.05 s sound lasts 3 frames; six leave room for the finish and the destruction.
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_FALSE(firstRef) << "the finished voice was destroyed";
  AudioUnit* second = m->Play(sound);
  EXPECT_NE(second, nullptr);
  // The first entry stays in the list as an empty reference, so two plays give two entries with
  // one living voice.
  EXPECT_EQ(m->AudioUnits().size(), 2u) << "the list keeps every voice ever made";
  EXPECT_TRUE(m->IdleAudioUnits().empty());
}

}  // namespace
}  // namespace rw::game::testing
