// Scene files, templates, named resources, scene loading and the content fault messages.
#include <gtest/gtest.h>

#include "engine/app/EngineLoop.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "tests/engine/core/TestComponents.h"

namespace rw::test {
RW_REGISTER_COMPONENT(Recorder);

namespace {

class ContentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Calls().clear();
    Content::SetRoots({std::string(RW_SOURCE_DIR) + "/tests/engine/content/fixtures"});
    SceneManager::Get().Reset();
    SceneManager::Get().LoadBuildList();
  }
  Scene scene;
  EngineLoop loop{scene, false};
};

TEST_F(ContentFixture, TemplateReferencesPointIntoEachCopy) {
  auto tmpl = Content::LoadTemplate("templates/pair.json");
  SceneObject* a = Instantiate(*tmpl, nullptr, scene);
  SceneObject* b = Instantiate(*tmpl, nullptr, scene);
  auto* ra = a->GetComponent<Recorder>();
  auto* rb = b->GetComponent<Recorder>();
  ASSERT_TRUE(ra->target && rb->target);
  EXPECT_EQ(ra->target.Get(), a->GetTransform().Find("Left"));
  EXPECT_EQ(rb->target.Get(), b->GetTransform().Find("Left"));
  EXPECT_EQ(rb->peer.Get(), b->GetTransform().Find("Right")->Owner().GetComponent<Recorder>());
  EXPECT_FLOAT_EQ(rb->peer->speed, 2);
}

TEST_F(ContentFixture, SceneOverridesAndSceneEvents) {
  loop.LoadInitialScene("", 0);
  EXPECT_EQ(SceneManager::Get().ActiveSceneName(), "One");
  SceneObject* right = scene.Find("Gate/Right");
  ASSERT_NE(right, nullptr);
  auto* r = right->GetComponent<Recorder>();
  EXPECT_FLOAT_EQ(r->speed, 7) << "the scene's override wins over the template";
  EXPECT_EQ(r->peer.Get(), scene.Find("Button/Hub")->GetComponent<Recorder>());
  EXPECT_FLOAT_EQ(scene.Find("Gate")->GetTransform().Position().z, 5);
}

TEST_F(ContentFixture, LoadHappensAfterTheFrameAndSurvivorsStay) {
  loop.LoadInitialScene("", 0);
  SceneObject* keeper = InstantiateResource("SYS Keeper", scene);
  Ref<SceneObject> keeperRef(keeper), buttonRef(scene.Find("Button"));
  SceneManager::Get().LoadScene(1);
  EXPECT_EQ(SceneManager::Get().ActiveSceneIndex(), 0) << "nothing changes before the frame ends";
  EXPECT_TRUE(buttonRef);
  loop.RunFrame(1.0 / 60);
  EXPECT_EQ(SceneManager::Get().ActiveSceneIndex(), 1);
  EXPECT_EQ(SceneManager::Get().ActiveSceneName(), "Two");
  EXPECT_FALSE(buttonRef);
  EXPECT_TRUE(keeperRef);
  EXPECT_NE(scene.Find("Lonely"), nullptr);
}

struct FaultCase {
  const char* file;
  const char* pointer;
  const char* message;
};

class ContentFaults : public ContentFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ContentFaults, NameTheFileAndPointerAndLeaveNothingBehind) {
  const FaultCase& fc = GetParam();
  const std::string file = std::string("bad/") + fc.file;
  try {
    LoadSceneObjects(file, scene);
    FAIL() << "expected a ContentError";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.File(), file) << e.what();
    EXPECT_EQ(e.Pointer(), fc.pointer) << e.what();
    EXPECT_NE(e.Message().find(fc.message), std::string::npos) << e.what();
  }
  EXPECT_EQ(scene.ObjectCount(), 0u) << "a broken scene never starts half-built";
  EXPECT_TRUE(Calls().empty()) << "no component of a broken scene was awoken";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ContentFaults,
    ::testing::Values(
        FaultCase{"unknown_field.json", "/objects/0/components/0/speeed", "unknown field"},
        FaultCase{"unknown_type.json", "/objects/0/components/0/type",
                  "unknown component type \"Nope\""},
        FaultCase{"wrong_type.json", "/objects/0/components/0/speed", "expected a number"},
        FaultCase{"dangling.json", "/objects/0/components/0/target", "dangling reference"},
        FaultCase{"missing_file.json", "/objects/0/template",
                  "missing file \"templates/missing.json\""},
        FaultCase{"escape.json", "/objects/0/template", "may not leave the content folder"},
        FaultCase{"absolute.json", "/objects/0/template",
                  "must be relative to the content folder"}),
    [](const auto& info) {
      const std::string file = info.param.file;
      std::string name = file.substr(0, file.find('.'));
      std::erase(name, '_');
      return name;
    });

TEST_F(ContentFixture, SyntaxErrorNamesLineAndColumn) {
  try {
    LoadSceneObjects("bad/syntax.json", scene);
    FAIL();
  } catch (const ContentError& e) {
    EXPECT_EQ(e.File(), "bad/syntax.json");
    EXPECT_NE(e.Message().find("line 2"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace rw::test
