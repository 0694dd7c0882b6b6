// Render and camera components without a GL context: state, simulation, look-ups, cameras and
// the content errors of their authored fields.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/EngineLoop.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderFields.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace rw {
namespace {

// Runs render and camera components inside a real EngineLoop and Scene, then reads their state
// back through the scene's objects. Each test gets a fresh fixture; SetUp first resets the state
// shared by the whole process (time, impulses, content roots, the scene manager) and only then
// builds the loop. Tests usually load a scene from the fixtures folder, change objects through
// Find or T, and call Frames to let the systems react. Some effects are checked at once, before
// any frame runs, because activation alone must cause them.
class Components : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    ImpulseSource::ClearAll();
    Content::SetRoots({std::string(RW_SOURCE_DIR) + "/tests/engine/render/fixtures"});
    SceneManager::Get().Reset();
    loop = std::make_unique<EngineLoop>(scene, true);
    // Borrowed from the loop and valid only as long as the loop lives.
    render = loop->FindSystem<RenderSystem>();
  }
  void Load(const char* file) { loop->LoadInitialScene(file, 0); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop->RunFrame(1.0f / 60.0f);
  }
  // The result of Find is used unchecked, so path must name an object that is in the scene.
  Transform& T(const char* path) { return scene.Find(path)->GetTransform(); }

  // Declared before loop on purpose of order: members are destroyed in reverse, so the loop goes
  // before the scene it was built on.
  Scene scene;
  std::unique_ptr<EngineLoop> loop;
  RenderSystem* render = nullptr;
};

TEST_F(Components, WithoutAContextStateLivesOnAndNothingDraws) {
  Load("scenes/cameras.json");
  ASSERT_NE(render, nullptr);
  EXPECT_EQ(render->GetWindow(), nullptr);
  auto* sparks = scene.Find("Sparks")->GetComponent<ParticleSystem>();
  Frames(30);
  EXPECT_TRUE(sparks->IsPlaying()) << "plays on awake";
  // Thirty frames are half a second; the tolerance of one allows for a particle falling just
  // before or after the last frame.
  EXPECT_NEAR(sparks->ParticleCount(), 10, 1) << "particles simulate with no window";
  // Stopped first, so that only the re-activation below can be what makes it play again.
  sparks->Stop();
  scene.Find("Sparks")->SetActive(false);
  scene.Find("Sparks")->SetActive(true);
  EXPECT_TRUE(sparks->IsPlaying()) << "re-activated, a play-on-awake system starts over";
  // No frame has run since, so the old particles must have been dropped rather than carried over.
  EXPECT_EQ(sparks->ParticleCount(), 0);
  Frames(30);
  EXPECT_NEAR(sparks->ParticleCount(), 10, 1);
  EXPECT_EQ(render->Stats().drawCalls, 0);
  std::string reported;
  // The callback writes to a local of this test. If it were never called, its own check would not
  // run, but reported would stay empty and the two searches below would fail.
  render->onScreenshot = [&](bool ok, const std::string& what) {
    EXPECT_FALSE(ok);
    reported = what;
  };
  render->RequestScreenshot("/tmp/never.png");
  // The request is answered while a frame runs, even though nothing can be drawn.
  Frames(1);
  EXPECT_NE(reported.find("/tmp/never.png"), std::string::npos) << reported;
  EXPECT_NE(reported.find("no GL context"), std::string::npos) << reported;
}

TEST_F(Components, MainCameraLightVolumesAndText) {
  Load("scenes/cameras.json");
  EXPECT_EQ(&Camera::Main()->Owner(), scene.Find("Main Camera"));
  // One half-weighted vignette volume.
  PostProfile p = PostProcessVolume::Blended();
  EXPECT_TRUE(p.vignette);
  EXPECT_NEAR(p.vignetteIntensity, 0.4f, 1e-5f);
  // An intensity of 0.4 at weight 0.5 means 0.8 at full weight; a weight of 2 taken as it is would
  // give 1.6.
  scene.Find("Volume A")->GetComponent<PostProcessVolume>()->SetWeight(2.0f);
  EXPECT_NEAR(PostProcessVolume::Blended().vignetteIntensity, 0.8f, 1e-5f)
      << "weight stays in 0..1";
  // It is the only volume contributing, so without it the blend has no effect left.
  scene.Find("Volume A")->SetActive(false);
  EXPECT_FALSE(PostProcessVolume::Blended().Active());

  auto* label = scene.Find("Label")->GetComponent<TextMesh>();
  // The size is checked only when a font is present; the rest of the test holds either way.
  if (label->GetFont()) {
    EXPECT_GT(label->Size().x, 0.0f);
  }
  label->SetFont(nullptr);
  EXPECT_EQ(label->Layout(), nullptr) << "no font: nothing to draw, no crash";
  Frames(2);
}

TEST_F(Components, OverridesAndOwnMaterialCopiesLeaveSharedMaterialsAlone) {
  auto shared = std::make_shared<Material>("shared");
  shared->SetColor({1, 0, 0, 1});
  SceneObject* a = scene.CreateObject("A");
  SceneObject* b = scene.CreateObject("B");
  auto* ra = a->AddComponent<MeshRenderer>();
  auto* rb = b->AddComponent<MeshRenderer>();
  ra->SetSharedMaterial(shared);
  rb->SetSharedMaterial(shared);
  PropertySet block;
  // Read, change, write back: block is the caller's own copy, and the renderer sees the changes
  // only through SetPropertyBlock.
  ra->GetPropertyBlock(block);
  block.SetColor("_Color", {0, 1, 0, 1});
  block.SetFloat("_Glow", 2.0f);
  ra->SetPropertyBlock(block);
  EXPECT_EQ(shared->GetColor(), glm::vec4(1, 0, 0, 1));
  // Both renderers share a material, yet the override belongs to ra alone.
  EXPECT_FALSE(rb->HasPropertyBlock());
  PropertySet readBack;
  ra->GetPropertyBlock(readBack);
  EXPECT_FLOAT_EQ(readBack.GetFloat("_Glow"), 2.0f);
  // GetMaterial gives the renderer a copy of its own, unlike SharedMaterial, so the blue set here
  // reaches neither shared nor ra.
  Material* own = rb->GetMaterial();
  own->SetColor({0, 0, 1, 1});
  EXPECT_EQ(shared->GetColor(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(rb->GetMaterial(), own) << "one copy per renderer";
  EXPECT_EQ(ra->SharedMaterial(), shared);
  EXPECT_EQ(rb->MaterialFor(3), own) << "extra submeshes use the last slot";
  auto* plain = scene.CreateObject("C")->AddComponent<MeshRenderer>();
  EXPECT_EQ(plain->MaterialSlotCount(), 1) << "a renderer with no materials still has its slot";
}

TEST_F(Components, TheMostRecentlyActivatedCameraIsLiveAndSwitchingBlends) {
  Load("scenes/cameras.json");
  Frames(5);
  Transform& cam = T("Main Camera");
  // Following the toy from behind and above.
  EXPECT_NEAR(glm::distance(cam.Position(), glm::vec3(0, 3, -8)), 0.0f, 1e-3f);
  // Looking from (0, 3, -8) to the origin gives a z part of 8 / sqrt(73), about 0.94, so 0.9
  // leaves room for the downward tilt.
  EXPECT_GT(glm::dot(cam.Forward(), glm::vec3(0, 0, 1)), 0.9f);

  auto* victory = scene.Find("Victory Cam")->GetComponent<VirtualCamera>();
  scene.Find("Victory Cam")->SetActive(true);
  // Holds straight after activation, before a frame has moved the main camera.
  EXPECT_EQ(VirtualCamera::Live(), victory);
  Frames(15);  // a quarter second: part way
  glm::vec3 mid = cam.Position();
  // The blend goes from x = 0 to x = 10. The wide bounds only rule out both ends, so the test does
  // not depend on the easing curve.
  EXPECT_GT(mid.x, 0.5f);
  EXPECT_LT(mid.x, 9.5f);
  EXPECT_TRUE(scene.Find("Main Camera")->GetComponent<CameraBrain>()->IsBlending());
  Frames(25);  // past the half second
  EXPECT_NEAR(glm::distance(cam.Position(), glm::vec3(10, 5, 0)), 0.0f, 1e-3f);
  // The lens is taken over along with the position.
  EXPECT_NEAR(Camera::Main()->fieldOfView, 40.0f, 1e-3f);

  // Re-activating the follow camera makes it live again even though it was active all along.
  scene.Find("Follow Cam")->SetActive(false);
  scene.Find("Follow Cam")->SetActive(true);
  EXPECT_EQ(&VirtualCamera::Live()->Owner(), scene.Find("Follow Cam"));
}

TEST_F(Components, ACameraThatComesOnFramesItsTargetAtOnceAndIsDampedAfter) {
  Load("scenes/cameras.json");
  Frames(3);
  // A second follow camera, off while the toy runs far ahead of where it was authored.
  SceneObject* late = scene.CreateObject("Late Cam");
  // Switched off before the component is added, so the camera cannot go live before its target and
  // offsets are set.
  late->SetActive(false);
  auto* cv = late->AddComponent<VirtualCamera>();
  cv->follow.Reset(&T("Toy"));
  cv->followOffset = {0, 4, -6};
  cv->followDamping = 0.5f;
  T("Toy").SetPosition({0, 0, 300});
  late->SetActive(true);
  // The toy at z = 300 plus the offset of -6 gives 294, reached in a single frame despite the
  // damping.
  Frames(1);
  // Not flying in from where it stood: straight to its framing...
  EXPECT_NEAR(glm::distance(late->GetTransform().Position(), glm::vec3(0, 4, 294)), 0.0f, 1e-3f);
  // ...and eased from there on.
  T("Toy").SetPosition({0, 0, 310});
  Frames(1);
  // Fully caught up it would stand at 304; starting from 294, a damped camera is still short of
  // 300 after one frame.
  EXPECT_LT(late->GetTransform().Position().z, 300.0f);
}

TEST_F(Components, FollowIsDampedAndImpulsesShakeBriefly) {
  Load("scenes/cameras.json");
  Frames(3);
  Transform& cam = T("Main Camera");
  T("Toy").SetPosition({0, 0, 10});
  Frames(1);
  // The distance still to go: the camera belongs 8 behind the toy, at z = 2, and starts from -8,
  // so this is 10 before it moves.
  float behind = 10.0f - 8.0f - cam.Position().z;
  EXPECT_GT(behind, 5.0f) << "one frame later the camera has only started to move";
  Frames(120);
  EXPECT_NEAR(cam.Position().z, 2.0f, 0.05f) << "and catches up with the offset";

  glm::vec3 rest = cam.Position();
  scene.Find("Gift")->GetComponent<ImpulseSource>()->GenerateImpulse();
  float biggest = 0.0f;
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    // The peak is kept because a shake swings through the rest position, where a single frame
    // could show almost no offset.
    biggest = std::max(biggest, glm::distance(cam.Position(), rest));
  }
  EXPECT_GT(biggest, 0.1f);
  Frames(10);
  // Thirty frames after the impulse, half a second, the camera must be back at rest.
  EXPECT_NEAR(glm::distance(cam.Position(), rest), 0.0f, 1e-3f) << "the shake dies out";
}

TEST_F(Components, SpritesLoadTheirPngOncePerPath) {
  // A generated image in a second content root, as built content is found.
  std::filesystem::path root = std::filesystem::path(RW_BINARY_DIR) / "render_test_content";
  std::filesystem::create_directories(root / "sprites");
  Image img;
  img.width = 8;
  img.height = 4;
  // Four bytes for each of the 8 x 4 pixels.
  img.pixels.assign(8 * 4 * 4, 200);
  std::string error;
  ASSERT_TRUE(SavePNG(img, (root / "sprites/coin.png").string(), error)) << error;
  Content::AddRoot(root);
  auto a = LoadTexture("sprites/coin.png");
  auto b = LoadTexture("sprites/coin.png");
  // Compares the pointers: the second load must return the same texture object, not an equal one.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->Width(), 8);
  SpriteRenderer sprite;
  sprite.sprite = a;
  EXPECT_EQ(sprite.DrawSize(), glm::vec2(0.08f, 0.04f)) << "100 pixels per unit";
  // A size set by hand replaces the one worked out from the pixels, 8 / 100 by 4 / 100.
  sprite.size = {2, 1};
  EXPECT_EQ(sprite.DrawSize(), glm::vec2(2, 1));
}

TEST_F(Components, BadAuthoredFieldsNameTheFileAndField) {
  // Each row gives a broken scene, the JSON pointer to its faulty field and a piece of the bad
  // value; the error message must contain all three.
  struct Case {
    const char* file;
    const char* pointer;
    const char* words;
  } cases[] = {
      {"scenes/bad_mesh.json", "/objects/0/components/0/mesh", "Teapot"},
      {"scenes/bad_material.json", "/objects/0/components/0/materials/1/blend", "Glassy"},
      {"scenes/missing_texture.json", "/objects/0/components/0/sprite", "nothing.png"},
  };
  for (const Case& c : cases) {
    try {
      LoadSceneObjects(c.file, scene);
      // Reached only if the load did not throw, which is itself a failure.
      ADD_FAILURE() << c.file << " loaded";
    } catch (const ContentError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(c.file), std::string::npos) << what;
      EXPECT_NE(what.find(c.pointer), std::string::npos) << what;
      EXPECT_NE(what.find(c.words), std::string::npos) << what;
    }
    // Checked after every case, as the scene is shared by all of them: objects made before the
    // error was found must be gone again.
    EXPECT_EQ(scene.ObjectCount(), 0u) << "nothing half-built stays";
  }
}

}  // namespace
}  // namespace rw
