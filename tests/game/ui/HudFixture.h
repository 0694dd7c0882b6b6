// A small game screen for the HUD tests: a camera, a 1080 x 1920 canvas with UIGame, the tween
// stage, a software audio device and the game's content.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/EngineLoop.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "game/audio/AudioData.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioUnit.h"
#include "game/ui/UIGame.h"

namespace rw::game::test {

namespace fs = std::filesystem;

// Gives each HUD test a running game without a window: the constructor points Content at a
// temporary folder plus the real content, resets the clock and the tweens, then starts the audio
// system and the frame loop before it makes the camera and the canvas. A test builds objects under
// the canvas with Build, moves time on with Frames and reads the result through the camera, game
// and canvas pointers. Content, Time, the tween manager and the camera's pixel size are shared by
// the whole process, so the destructor resets them for the next test.
class HudTest : public ::testing::Test {
 protected:
  HudTest() {
    fs::create_directories(dir);
    std::ofstream(dir / "resources.json") << R"({"SYS Audio Manager": "audio/audio_manager.json"})";
    Content::SetRoots(
        {dir, fs::path(RW_SOURCE_DIR) / "content", fs::path(RW_BINARY_DIR) / "content"});
    Time::Reset();
    TweenManager::Main().KillAll();
    audio = std::make_unique<AudioSystem>(AudioDevice::Mode::Software);
    loop = std::make_unique<EngineLoop>(scene, false);
    loop->AddSystem(std::make_unique<TweenSystem>(), 200);
    Camera::SetPixelSize(1080, 1920);
    MakeCameraAndScreen();
  }
  void MakeCameraAndScreen() {
    SceneObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    // Ten units back puts the plane z = 0 at the default depth of WorldAtViewport: the viewport
    // centre (0.5, 0.5) gives the world origin.
    cam->GetTransform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    SceneObject* screen = scene.CreateObject("GameScreen", nullptr, true);
    screen->AddComponent<Canvas>();
    screen->GetRectTransform()->sizeDelta = {1080, 1920};
    game = screen->AddComponent<UIGame>();
    canvas = screen;
  }
  // Ends the frame loop, as when the game is not playing. The loop clears the scene as it goes,
  // so the camera and the game screen are made again for what the test builds next.
  void StopLoop() {
    loop.reset();
    MakeCameraAndScreen();
  }
  // The loop runs on the scene, so it goes first, and the current-scene pointer is cleared before
  // the scene member dies. The error_code form of remove_all keeps a failed clean-up from throwing
  // out of a destructor.
  ~HudTest() override {
    TweenManager::Main().KillAll();
    loop.reset();
    scene.Clear();
    Scene::SetCurrent(nullptr);
    audio.reset();
    Content::SetRoots({});
    Content::ClearCache();
    Camera::SetPixelSize(540, 960);
    Time::Reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Needs a live loop, so it must not be called after StopLoop.
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) loop->RunFrame(dt);
  }
  SceneObject* Build(const nlohmann::json& j, Transform* parent = nullptr) {
    Template t{"test", j};
    return Instantiate(t, parent ? parent : &canvas->GetTransform(), scene);
  }
  static TemplateRef MakeTemplate(const nlohmann::json& j) {
    return TemplateRef{"test-template", std::make_shared<Template>(Template{"test-template", j})};
  }
  // A world point seen at a viewport point, `depth` in front of the camera.
  glm::vec3 WorldAtViewport(glm::vec2 v, float depth = 10.0f) const {
    // Half the view's height at that depth is depth · tan(fov / 2), and v · 2 - 1 turns 0..1 into
    // -1..1 of it. The camera's rotation is not applied, so the result holds only while it looks
    // straight along +z.
    const float halfH = depth * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    const float halfW = halfH * Camera::Aspect();
    const glm::vec3 origin = camera->GetTransform().Position();
    return origin + glm::vec3((v.x * 2 - 1) * halfW, (v.y * 2 - 1) * halfH, depth);
  }
  static DataRef<AudioData> Tone() {
    std::vector<float> s(4800);
    // 4800 samples at 48000 a second make a tone of 0.1 s.
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(0.08f * float(i));
    auto d = std::make_shared<AudioData>();
    d->clips = {AudioClip::FromSamples("tone", std::move(s), 1, 48000)};
    d->spatialBlend = 0.0f;
    return DataRef<AudioData>{"tone", d};
  }
  // Counts the units playing this very data object at the moment of the call, so a sound that has
  // ended no longer counts. Without a manager the answer is 0.
  static int TimesPlayed(const std::shared_ptr<AudioData>& data) {
    AudioManager* m = AudioManager::Current();
    int n = 0;
    if (!m) return 0;
    for (auto& u : m->AudioUnits()) {
      if (u && u->GetAudioData() == data && u->IsPlaying()) ++n;
    }
    return n;
  }

  // The process id keeps test programs running side by side out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("rw_hud_" + std::to_string(::getpid()));
  Scene scene;
  std::unique_ptr<AudioSystem> audio;
  std::unique_ptr<EngineLoop> loop;
  // The scene owns these three objects. MakeCameraAndScreen sets the pointers again, so copies
  // taken before StopLoop are stale after it.
  Camera* camera = nullptr;
  UIGame* game = nullptr;
  SceneObject* canvas = nullptr;
};

}  // namespace rw::game::test
