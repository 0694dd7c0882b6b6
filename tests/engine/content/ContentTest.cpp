// Scene files, templates, named resources, scene loading and the content fault messages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/app/EngineLoop.h"
#include "engine/content/Content.h"
#include "engine/content/Methods.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "tests/engine/core/TestComponents.h"

namespace rw::test {
// Each test points the content roots at a folder, loads scenes or templates from it by relative
// path, then inspects either the live objects or the ContentError that came out. ContentFixture
// reads fixture files from the source tree and can run frames through an EngineLoop, while
// HostileContent writes its own files and needs only a Scene. The call log, Time, the content
// roots and the SceneManager are shared by the whole process, so ContentFixture sets them up
// afresh before each of its tests. The component types are registered because scene files name
// them as strings.
RW_REGISTER_COMPONENT(Recorder);

// Raises its event on command; authored to listen to itself, it would recurse without end.
class Relay : public Component {
 public:
  SceneEvent onFire;
  void Reflect(Fields& f) override { f("onFire", onFire); }
  void ReflectMethods(Methods& m) override {
    // The lambda holds a raw this, so the method table is good only while the component lives. A
    // listener on onFire that targets Fire closes the circle: Invoke, Fire, Invoke.
    m("Fire", [this] { onFire.Invoke(); });
  }
};
RW_REGISTER_COMPONENT(Relay);

namespace {

class ContentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Calls().clear();
    Content::SetRoots({std::string(RW_SOURCE_DIR) + "/tests/engine/content/fixtures"});
    // The fixture folder is already the content root when the build list is loaded; its entries 0
    // and 1 are the scenes One and Two that the tests expect.
    SceneManager::Get().Reset();
    SceneManager::Get().LoadBuildList();
  }
  Scene scene;
  EngineLoop loop{scene, false};
};

// Both copies live in one scene, and each reference must lead into its own copy. References bound
// just once for the shared template would send rb->target into a's tree.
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
  // Refs turn false once their object is destroyed, so they can still be read after the frame,
  // when a raw pointer to Button would dangle.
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

// The pointer must match in full, while the message only has to occur somewhere in the error's
// text.
struct FaultCase {
  const char* file;
  const char* pointer;
  const char* message;
  const char* errorFile = nullptr;  // where the fault is, when not in the scene file itself
};

// WithParamInterface adds just the parameter, because ContentFixture already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class ContentFaults : public ContentFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ContentFaults, NameTheFileAndPointerAndLeaveNothingBehind) {
  const FaultCase& fc = GetParam();
  const std::string file = std::string("bad/") + fc.file;
  try {
    LoadSceneObjects(file, scene);
    // FAIL returns from the test at once, so the checks after the catch run only when a
    // ContentError was caught.
    FAIL() << "expected a ContentError";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.File(), fc.errorFile ? std::string(fc.errorFile) : file) << e.what();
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
        FaultCase{"absolute.json", "/objects/0/template", "must be relative to the content folder"},
        FaultCase{"self_root.json", "/template", "includes itself", "templates/loop_root.json"},
        FaultCase{"self_child.json", "/children/0/children/0/template",
                  "includes itself (templates/loop_child.json -> templates/loop_child.json)",
                  "templates/loop_child.json"},
        FaultCase{
            "mutual.json", "/children/0/template",
            "includes itself (templates/ping.json -> templates/pong.json -> templates/ping.json)",
            "templates/pong.json"},
        FaultCase{"fan_out.json", "/children/0", "more than 50000 objects",
                  "templates/fan_4.json"}),
    [](const auto& info) {
      // Turns self_root.json into selfroot. GoogleTest rejects a dot in a parameter name and
      // advises against underscores. Names must stay unique, so two files may not differ in
      // underscores alone.
      const std::string file = info.param.file;
      std::string name = file.substr(0, file.find('.'));
      std::erase(name, '_');
      return name;
    });

// The authored listener calls Fire on the same Relay, which invokes onFire again. The error must
// carry the file and pointer the event was loaded from, although it is raised after loading has
// finished.
TEST_F(ContentFixture, AnEventRaisedByItsOwnListenerIsAContentErrorNotAStackOverflow) {
  SceneFile f = LoadSceneObjects("bad/reentry.json", scene);
  auto* relay = f.roots.at(0)->GetComponent<Relay>();
  try {
    relay->onFire.Invoke();
    FAIL() << "expected a ContentError";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.File(), "bad/reentry.json");
    EXPECT_EQ(e.Pointer(), "/objects/0/components/0/onFire");
    EXPECT_NE(e.Message().find("raises the event that called it"), std::string::npos) << e.what();
  }
  // The authored listener has to go first, or the next Invoke would run into the same loop. The
  // single call counted below shows that the throw did not leave the event refusing calls.
  relay->onFire.RemoveAllListeners();
  int calls = 0;
  relay->onFire.AddListener([&] { ++calls; });
  relay->onFire.Invoke();
  EXPECT_EQ(calls, 1) << "the event works again after the fault";
}

// Content written at run time into a scratch folder: sizes that a fixture file should not have,
// and links that git does not keep well.
class HostileContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side apart; remove_all then clears
    // whatever an earlier run with the same id left behind.
    dir =
        std::filesystem::temp_directory_path() / ("rungway-content-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "content/templates");
    std::filesystem::create_directories(dir / "outside");
    Content::SetRoots({dir / "content"});
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void Write(const std::filesystem::path& rel, const std::string& text) {
    std::filesystem::create_directories((dir / rel).parent_path());
    // Binary mode writes the bytes as given, and an existing file is replaced. The stream is a
    // temporary, so it is flushed and closed when the statement ends, before a load reads the
    // file.
    std::ofstream(dir / rel, std::ios::binary) << text;
  }
  // The ContentError a scene load gives, or a failure.
  ContentError LoadFails(const std::string& scenePath) {
    try {
      LoadSceneObjects(scenePath, scene);
    } catch (const ContentError& e) {
      EXPECT_EQ(scene.ObjectCount(), 0u);
      return e;
    }
    // FAIL would not compile here, since it returns without a value. The caller goes on with an
    // empty error, so its own check of the file name fails too.
    ADD_FAILURE() << scenePath << " loaded";
    return ContentError("", "", "");
  }
  std::filesystem::path dir;
  Scene scene;
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(HostileContent, DeepNestingIsRefusedWithThePointerWhereItGoesTooDeep) {
  // 20,000 objects inside each other, and a million nested arrays in a template field.
  Write("content/deep.json",
        "{\"objects\": [" + Repeat("{\"children\": [", 20000) + Repeat("]}", 20000) + "]}");
  Write("content/templates/arrays.json",
        "{\"name\": \"A\", \"x\": " + Repeat("[", 1000000) + Repeat("]", 1000000) + "}");
  Write("content/arrays.json", R"({"objects": [{"template": "templates/arrays.json"}]})");
  ContentError deep = LoadFails("deep.json");
  EXPECT_EQ(deep.File(), "deep.json");
  // The root object is level 1 and the objects array level 2. Each of the 63 steps adds an object
  // and an array, giving 2 + 126 = 128, so the object at the last "/0" is level 129, the first one
  // refused.
  EXPECT_EQ(deep.Pointer(), "/objects" + Repeat("/0/children", 63) + "/0");
  EXPECT_NE(deep.Message().find("nested deeper than 128 levels"), std::string::npos) << deep.what();
  ContentError arrays = LoadFails("arrays.json");
  EXPECT_EQ(arrays.File(), "templates/arrays.json");
  // The same count: the root object is 1, the array at /x is 2, and 127 more arrays reach level
  // 129.
  EXPECT_EQ(arrays.Pointer(), "/x" + Repeat("/0", 127));
}

TEST_F(HostileContent, AChainOfTemplatesDeeperThanTheLimitIsRefused) {
  // Each of t0 to t69 holds one child that uses the next template, and t70 ends the chain. Every
  // file exists and no template comes round twice, so depth is the only thing left to refuse.
  for (int i = 0; i < 70; ++i) {
    Write("content/templates/t" + std::to_string(i) + ".json",
          "{\"children\": [{\"template\": \"templates/t" + std::to_string(i + 1) + ".json\"}]}");
  }
  Write("content/templates/t70.json", "{}");
  Write("content/chain.json", R"({"objects": [{"template": "templates/t0.json"}]})");
  ContentError e = LoadFails("chain.json");
  EXPECT_EQ(e.File(), "templates/t31.json");
  EXPECT_NE(e.Message().find("objects nested deeper than 64 levels"), std::string::npos)
      << e.what();
}

TEST_F(HostileContent, ANulByteIsAnErrorNotTheEndOfTheFile) {
  const char text[] = "{\"objects\": []}\n\0{\"not\": json";
  // The explicit length keeps the bytes after the embedded NUL, and the minus one drops the
  // literal's own terminator. What stands before the NUL is a complete scene, so a reader that
  // stopped there would load it and LoadFails would report that.
  Write("content/nul.json", std::string(text, sizeof text - 1));
  ContentError e = LoadFails("nul.json");
  EXPECT_EQ(e.File(), "nul.json");
  EXPECT_NE(e.Message().find("a NUL byte at line 2, column 1"), std::string::npos) << e.what();
}

TEST_F(HostileContent, LinksOutOfTheContentFolderAreRefusedWithoutReadingTheFile) {
  // This is not JSON, so a parser that opened it might quote it in its error, where the search for
  // "Secret" below would find it. That search is case-sensitive and does not match secret.json in
  // the path.
  Write("outside/secret.json", "Secret: not JSON");
  // Valid JSON, so only the check on the linked folder can refuse it.
  Write("outside/dir/t.json", R"({"name": "Out"})");
  std::filesystem::create_symlink(dir / "outside/secret.json",
                                  dir / "content/templates/secret.json");
  std::filesystem::create_symlink(dir / "outside/dir", dir / "content/linked");
  Write("content/inside.json", R"({"name": "In"})");
  std::filesystem::create_symlink(dir / "content/inside.json",
                                  dir / "content/templates/alias.json");
  struct Case {
    const char* ref;
    bool allowed;
  };
  // The allowed case comes last because it leaves an object in the scene, and LoadFails expects
  // the scene to be empty.
  for (const Case& c : {Case{"templates/secret.json", false}, Case{"linked/t.json", false},
                        Case{"templates/alias.json", true}}) {
    SCOPED_TRACE(c.ref);
    Write("content/s.json", std::string("{\"objects\": [{\"template\": \"") + c.ref + "\"}]}");
    // Each round rewrites s.json under the same path, so nothing cached from the round before may
    // be used.
    Content::ClearCache();
    if (c.allowed) {
      EXPECT_EQ(LoadSceneObjects("s.json", scene).roots.size(), 1u)
          << "a link that stays inside is fine";
      continue;
    }
    ContentError e = LoadFails("s.json");
    EXPECT_EQ(e.Pointer(), "/objects/0/template");
    EXPECT_NE(e.Message().find("leads out of the content folder"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("Secret"), std::string::npos)
        << "nothing of the outside file is shown";
  }
}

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
