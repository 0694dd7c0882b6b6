// Harnesses shared by the libFuzzer targets and the corpus replay test.
#include "tests/fuzz/FuzzHarness.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/app/InputScript.h"
#include "engine/content/Content.h"
#include "engine/content/Methods.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/services/SaveStore.h"

namespace rw::fuzz {
namespace {

enum class Mood { Calm, Busy, Angry };

struct Nested {
  int count = 0;
  std::vector<float> values;
  void Reflect(Fields& f) {
    f("count", count);
    f("values", values);
  }
};

// Touches every kind of field the loader knows.
class Everything : public Component {
 public:
  bool flag = false;
  int number = 0;
  float speed = 0;
  std::string text;
  glm::vec3 vec{0};
  glm::quat rot{1, 0, 0, 0};
  Color color;
  Color32 color32;
  Mood mood = Mood::Calm;
  std::vector<Nested> list;
  Ref<Transform> target;
  Ref<Everything> peer;
  SceneEvent onPoke;
  TemplateRef tmpl;
  void Reflect(Fields& f) override {
    f("flag", flag)("number", number)("speed", speed)("text", text)("vec", vec)("rot", rot);
    f("color", color)("color32", color32)("mood", mood)("list", list)("target", target);
    f("peer", peer)("onPoke", onPoke)("tmpl", tmpl);
  }
  void ReflectMethods(Methods& m) override {
    m("Poke", [this] { ++number; });
  }
};

struct DataAsset {
  float rate = 1;
  std::vector<std::string> names;
  Nested nested;
  void Reflect(Fields& f) { f("rate", rate)("names", names)("nested", nested); }
};

[[maybe_unused]] const bool registered = ComponentRegistry::Register<Everything>("Everything");

std::filesystem::path ScratchDir() {
  static const auto dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("rungway-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "templates");
    std::ofstream(d / "templates" / "t.json")
        << R"({"name":"T","components":[{"type":"Everything","target":{"ref":"."}}],"children":[{"name":"C"}]})";
    return d;
  }();
  return dir;
}

void Quiet() {
  static const bool once = [] {
    spdlog::set_level(spdlog::level::off);
    return true;
  }();
  (void)once;
}

}  // namespace

}  // namespace rw::fuzz

RW_ENUM_NAMES(rw::fuzz::Mood, "Calm", "Busy", "Angry");

namespace rw::fuzz {

int FuzzContent(const uint8_t* data, size_t size) {
  Quiet();
  Content::SetRoots({ScratchDir()});
  const std::string text(reinterpret_cast<const char*>(data), size);
  Scene scene;
  try {
    const json j = Content::ParseText(text, "fuzz.json");
    if (j.is_object() && j.contains("objects")) {
      SceneFile f = LoadSceneJson(j, "fuzz.json", scene);
      for (SceneObject* r : f.roots) {
        if (auto* e = r->GetComponent<Everything>()) e->onPoke.Invoke();
      }
    } else if (j.is_object()) {
      Template t{"fuzz.json", j};
      Instantiate(t, nullptr, scene);
      DataAsset asset;
      LoadContext ctx{"fuzz.json", nullptr, nullptr};
      ReadRecord(j, asset, "", ctx, {"type"});
    }
  } catch (const ContentError&) {
    // A clean, named error is the expected outcome for bad input.
  }
  scene.Clear();
  return 0;
}

int FuzzSave(const uint8_t* data, size_t size) {
  Quiet();
  const auto dir = ScratchDir() / "save";
  std::filesystem::create_directories(dir);
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove(e.path(), ec);
  std::ofstream(dir / SaveStore::kFileName, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  SaveStore::SetDirectory(dir);
  SaveStore::Reload();
  if (auto j = SaveStore::GetJson("Player Data")) (void)j->dump();
  (void)SaveStore::HasKey("Player Data");
  SaveStore::SetJson("fuzz", json{{"ok", true}});
  return 0;
}

int FuzzInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    InputScript s = InputScript::Parse(text, "fuzz.jsonl");
    s.Dispatch(1e9, [](const ScriptEvent&) {});
  } catch (const std::runtime_error&) {
    // Malformed scripts are refused with a message.
  }
  return 0;
}

}  // namespace rw::fuzz
