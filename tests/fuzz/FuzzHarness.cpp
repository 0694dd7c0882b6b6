// Harnesses shared by the libFuzzer targets and the corpus replay test.
#include "tests/fuzz/FuzzHarness.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "app/Options.h"
#include "engine/app/InputScript.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioError.h"
#include "engine/content/Content.h"
#include "engine/content/Methods.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture.h"
#include "engine/services/SaveStore.h"

namespace rw::fuzz {
namespace {

// Turns raw bytes into input for the content loader, the save store, the input-script parser, the
// command line and the media readers. Small reflected types give the content loader fields to
// fill, and a per-process scratch folder holds the files that must exist on disk. A harness
// returns 0 both when the bytes are accepted and when they are refused with the expected error
// type. Other exceptions escape to the caller, so that they show up as failures.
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
  // Exposes a method under a name, with a visible effect on number, next to the onPoke event that
  // FuzzContent invokes.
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

// Runs during static initialisation, so the type name "Everything", which t.json also uses, is
// registered before a harness is called. Nothing reads the constant itself.
[[maybe_unused]] const bool registered = ComponentRegistry::Register<Everything>("Everything");

// The folder is built on the first call and reused after that. The process id in its name keeps
// fuzzers running side by side from writing over each other's files.
std::filesystem::path ScratchDir() {
  static const auto dir = [] {
    auto d =
        std::filesystem::temp_directory_path() / ("rungway-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "templates");
    // Each temporary stream closes at the end of its statement, so the template is complete on
    // disk before the path is returned.
    std::ofstream(d / "templates" / "t.json")
        << R"({"name":"T","components":[{"type":"Everything","target":{"ref":"."}}],"children":[{"name":"C"}]})";
    // Templates that include themselves, directly or in a ring, for inputs that name them.
    std::ofstream(d / "templates" / "self.json")
        << R"({"name":"S","children":[{"template":"templates/self.json"}]})";
    std::ofstream(d / "templates" / "ring_a.json")
        << R"({"name":"A","children":[{"template":"templates/ring_b.json"}]})";
    // The ring closes through two different links: ring_a names ring_b as a child, while ring_b
    // names ring_a as the template of its own root.
    std::ofstream(d / "templates" / "ring_b.json")
        << R"({"name":"B","template":"templates/ring_a.json"})";
    return d;
  }();
  return dir;
}

// The static initialiser makes the level change happen once per process, however often the
// harnesses call this.
void Quiet() {
  static const bool once = [] {
    spdlog::set_level(spdlog::level::off);
    return true;
  }();
  (void)once;
}

}  // namespace

}  // namespace rw::fuzz

// Stands at global scope, between two openings of the namespace, and lists the names in the order
// of the enumerators.
RW_ENUM_NAMES(rw::fuzz::Mood, "Calm", "Busy", "Angry");

namespace rw::fuzz {

int FuzzContent(const uint8_t* data, size_t size) {
  Quiet();
  Content::SetRoots({ScratchDir()});
  const std::string text(reinterpret_cast<const char*>(data), size);
  Scene scene;
  try {
    const json j = Content::ParseText(text, "fuzz.json");
    // An object with "objects" is loaded as a scene. Another object is tried as a template and
    // then as a plain record, but a ContentError from Instantiate skips the record. Arrays and
    // bare values end after parsing.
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
  // Outside the try block, so objects created before a load failed are cleared too.
  scene.Clear();
  return 0;
}

int FuzzSave(const uint8_t* data, size_t size) {
  Quiet();
  const auto dir = ScratchDir() / "save";
  std::filesystem::create_directories(dir);
  std::error_code ec;
  // Files left by the previous input are removed, so that an old save cannot influence this one.
  for (auto& e : std::filesystem::directory_iterator(dir, ec))
    std::filesystem::remove(e.path(), ec);
  std::ofstream(dir / SaveStore::kFileName, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  SaveStore::SetDirectory(dir);
  SaveStore::SetSyncForTest(false);  // thousands of runs a second: the disk flush is not under test
  // The directory must be set and the bytes written before this call, which makes the store read
  // them instead of keeping what an earlier run loaded.
  SaveStore::Reload();
  if (auto j = SaveStore::GetJson("Player Data")) (void)j->dump();
  (void)SaveStore::HasKey("Player Data");
  // A store that started from arbitrary bytes must also accept a write.
  SaveStore::SetJson("fuzz", json{{"ok", true}});
  return 0;
}

int FuzzInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    InputScript s = InputScript::Parse(text, "fuzz.jsonl");
    // A very late time is passed so that dispatch has events to walk through; the callback ignores
    // them.
    s.Dispatch(1e9, [](const ScriptEvent&) {});
  } catch (const std::runtime_error&) {
    // Malformed scripts are refused with a message.
  }
  return 0;
}

int FuzzCli(const uint8_t* data, size_t size) {
  Quiet();
  std::vector<std::string> args{"rungway"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    // A newline ends an argument even when it is empty: "a\n\nb" gives "a", "" and "b" after the
    // program name. A final newline adds no extra argument.
    if (data[i] == '\n') {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (!current.empty()) args.push_back(current);
  std::vector<char*> argv;
  // The pointers refer to the strings inside args, so args must not change from here on.
  for (auto& a : args) argv.push_back(a.data());
  // The conventional null after the last argument; the count passed below comes from args and
  // leaves it out.
  argv.push_back(nullptr);
  // --help and bad options print; the output is not under test.
  std::streambuf* out = std::cout.rdbuf(nullptr);
  std::streambuf* err = std::cerr.rdbuf(nullptr);
  app::Options options;
  (void)app::ParseOptions(static_cast<int>(args.size()), argv.data(), options);
  // Restoring the buffer also clears the error state that the null buffer set, so later output
  // works again.
  std::cout.rdbuf(out);
  std::cerr.rdbuf(err);
  return 0;
}

int FuzzMedia(const uint8_t* data, size_t size) {
  Quiet();
  const auto file = ScratchDir() / "media.bin";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Image image;
  std::string error;
  // Refusal is a valid result. An accepted image with a side outside 1 to kMaxImageSide aborts,
  // which a fuzzer reports as a crash.
  if (LoadImage(file.string(), image, error)) {
    // What loads is what was claimed, within the limit.
    if (image.width < 1 || image.height < 1 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide)
      std::abort();
  }
  try {
    auto clip = AudioClip::FromFile(file);
    clip->LoadAudioData();
    (void)clip->SampleAt(clip->Samples() - 1, clip->Channels() - 1);
  } catch (const AudioError&) {
    // A damaged or oversized sound is refused with a message.
  }
  return 0;
}

}  // namespace rw::fuzz
