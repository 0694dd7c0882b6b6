// The audio source component: authored fields, activation, following its object, the frame step.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/engine/audio/LoopbackFixture.h"

namespace rw::testing {
namespace {

// Runs audio source components in a real scene on the software device, where time moves only when
// the tests step it. The fixture resets the clock and makes its scene current before each test,
// then clears the scene while it is still the current one. The tests cover when a source may
// start, how authored JSON reaches its playback, and how the audio system's Input and Draw steps
// carry object positions, time and the listener over to the sound.
class SourceComponent : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Scene::SetCurrent(&scene);
  }
  void TearDown() override {
    scene.Clear();
    Scene::SetCurrent(nullptr);
  }
  // Declared before the scene, so it is destroyed after it and outlives any sources the scene
  // holds.
  AudioSystem system{AudioDevice::Mode::Software};
  Scene scene;
};

TEST_F(SourceComponent, PlaysOnlyWhileActiveAndEnabled) {
  SceneObject* o = scene.CreateObject("Speaker");
  auto* s = o->AddComponent<AudioSource>();
  s->SetClip(Tone(1.0f));
  s->Play();
  EXPECT_TRUE(s->IsPlaying());
  o->SetActive(false);
  EXPECT_FALSE(s->IsPlaying()) << "deactivating stops the sound";
  s->Play();
  EXPECT_FALSE(s->IsPlaying()) << "an inactive source cannot start";
  o->SetActive(true);
  // The object is active again but the component is not; either one being off is enough to block a
  // start.
  s->SetEnabled(false);
  s->PlayDelayed(0.1f);
  EXPECT_FALSE(s->IsPlaying());
  s->SetEnabled(true);
  s->PlayDelayed(0.1f);
  EXPECT_TRUE(s->IsWaiting());
}

TEST_F(SourceComponent, AuthoredFieldsAndPlayOnAwake) {
  Template t{"speaker.json", json::parse(R"({
    "name": "Speaker",
    "position": [1, 2, 3],
    "components": [{"type": "AudioSource", "volume": 0.25, "pitch": 1.5, "loop": true,
                    "spatialBlend": 0.5, "playOnAwake": true}]
  })")};
  SceneObject* o = Instantiate(t, nullptr, scene);
  auto* s = o->GetComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->Playback().Volume(), 0.25f);
  EXPECT_FLOAT_EQ(s->Playback().Pitch(), 1.5f);
  EXPECT_TRUE(s->Playback().Loop());
  EXPECT_FLOAT_EQ(s->Playback().SpatialBlend(), 0.5f);
  EXPECT_FALSE(s->IsPlaying()) << "no clip, nothing to play";

  // The volume is text, so instantiating must fail with a pointer to that field.
  Template bad{"bad.json",
               json::parse(R"({"components": [{"type": "AudioSource", "volume": "x"}]})")};
  try {
    Instantiate(bad, nullptr, scene);
    ADD_FAILURE();
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("/components/0/volume"), std::string::npos) << e.what();
  }
}

TEST_F(SourceComponent, FrameStepMovesSoundsAndKeepsTime) {
  SceneObject* o = scene.CreateObject("Speaker");
  auto* s = o->AddComponent<AudioSource>();
  s->SetClip(Tone(1.0f));
  s->Play();
  // Moved after Play, so the position below can only come from the frame step.
  o->GetTransform().SetPosition({5, 0, 0});
  // Sets the frame's length first; the sound's clock then stands at 0.25 s after Input.
  Time::BeginFrame(0.25f);
  system.Input();
  EXPECT_EQ(s->Playback().Position(), glm::vec3(5, 0, 0));
  EXPECT_NEAR(s->Time(), 0.25f, 1e-3f);

  SceneObject* camera = scene.CreateObject("Camera");
  camera->GetTransform().SetPosition({0, 1, -10});
  AudioSystem::SetListenerTransform(&camera->GetTransform());
  // The listener is taken from the camera here, not when its transform is registered.
  system.Draw();
  EXPECT_EQ(AudioDevice::ListenerPosition(), glm::vec3(0, 1, -10));
  // The registered pointer is shared state, and the camera goes away with the scene in TearDown.
  AudioSystem::SetListenerTransform(nullptr);
}

}  // namespace
}  // namespace rw::testing
