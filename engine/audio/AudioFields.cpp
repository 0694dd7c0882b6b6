// Content loading of clips, mixers and mixer groups, with errors that name file and field.
#include "engine/audio/AudioFields.h"

#include <map>

#include "engine/audio/AudioError.h"

namespace rw {
namespace {

// Turns the path and group strings of content files into shared clip, mixer and group objects, and
// back again. A Read passes its string to the matching Load function, which answers from one
// process-wide cache or builds the object, stores it and notes its address in a reverse map. Write
// for clips and mixers searches that reverse map to recover the authored path. Groups are found
// through their cached mixer, so references to the same mixer path share one set of groups and
// volumes.
struct Cache {
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
  std::map<std::string, std::shared_ptr<AudioMixer>, std::less<>> mixers;
  // The raw addresses stay valid as keys because the maps above hold a shared_ptr to the same
  // objects. Dropping only the forward entries would let a new object reuse an address and be
  // written with the wrong path.
  std::map<const AudioMixer*, std::string> mixerPaths;
  std::map<const AudioClip*, std::string> clipPaths;
};

Cache& C() {
  static Cache c;
  return c;
}

// Names the referring file in an error when there is one, and otherwise the requested path itself,
// as for a load made directly from code.
std::string Who(std::string_view relPath, const std::string& from) {
  return from.empty() ? std::string(relPath) : from;
}

}  // namespace

std::shared_ptr<AudioClip> LoadAudioClip(std::string_view relPath, const std::string& from,
                                         const std::string& pointer) {
  auto& cache = C().clips;
  // The transparent std::less<> lets find take the string_view without building a string. Paths
  // are compared as plain text, so two spellings of one file would give two separate objects.
  if (auto it = cache.find(relPath); it != cache.end()) return it->second;
  const auto file = Content::Resolve(relPath, from, pointer);
  // A damaged sound is a content fault found at load, not a silent gap at its first play.
  if (const std::string bad = AudioClip::CheckWavFile(file); !bad.empty()) {
    throw ContentError(Who(relPath, from), pointer, "\"" + std::string(relPath) + "\": " + bad);
  }
  auto clip = AudioClip::FromFile(file);
  // Reached only after a successful load, so a failing file is not remembered and the next request
  // checks it again.
  cache.emplace(std::string(relPath), clip);
  C().clipPaths[clip.get()] = std::string(relPath);
  return clip;
}

std::shared_ptr<AudioMixer> LoadAudioMixer(std::string_view relPath, const std::string& from,
                                           const std::string& pointer) {
  auto& cache = C().mixers;
  if (auto it = cache.find(relPath); it != cache.end()) return it->second;
  auto j = Content::LoadJson(relPath, from, pointer);
  std::shared_ptr<AudioMixer> mixer;
  try {
    mixer = AudioMixer::FromJson(*j, std::string(relPath));
  } catch (const AudioError& e) {
    // The inner error names the mixer file and the place in it; wrapping it adds the file and
    // field that asked for the mixer.
    throw ContentError(Who(relPath, from), pointer, e.what());
  }
  cache.emplace(std::string(relPath), mixer);
  C().mixerPaths[mixer.get()] = std::string(relPath);
  return mixer;
}

std::shared_ptr<AudioMixerGroup> LoadAudioMixerGroup(std::string_view reference,
                                                     const std::string& from,
                                                     const std::string& pointer) {
  std::string_view path = kMainMixerPath;
  std::string_view group = reference;
  // The first '#' splits the reference: "audio/other.json#UI" gives that path and group "UI",
  // while plain "UI" keeps the main mixer's path and is the group as a whole.
  if (auto hash = reference.find('#'); hash != std::string_view::npos) {
    path = reference.substr(0, hash);
    group = reference.substr(hash + 1);
  }
  auto mixer = LoadAudioMixer(path, from, pointer);
  auto g = mixer->FindGroup(std::string(group));
  if (!g) {
    std::string all;
    for (const auto& each : mixer->Groups()) all += (all.empty() ? "" : ", ") + each->Name();
    throw ContentError(Who(reference, from), pointer,
                       "mixer " + std::string(path) + " has no group \"" + std::string(group) +
                           "\" (it has " + all + ")");
  }
  return g;
}

void ClearAudioContentCache() {
  // Objects still held elsewhere live on, but the reverse maps no longer know them, and the next
  // load of their path builds a separate object.
  C() = Cache{};
}

void ValueIO<std::shared_ptr<AudioClip>>::Read(const json& j, std::shared_ptr<AudioClip>& v,
                                               const std::string& p, const LoadContext& c) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) c.Fail(p, "expected a sound file path, got " + fields_detail::TypeOf(j));
  v = LoadAudioClip(j.get<std::string>(), c.file, p);
}

json ValueIO<std::shared_ptr<AudioClip>>::Write(const std::shared_ptr<AudioClip>& v) {
  if (!v) return nullptr;
  auto it = C().clipPaths.find(v.get());
  // A clip that did not come through the cache is written with the path it carries itself.
  return it != C().clipPaths.end() ? json(it->second) : json(v->Path().string());
}

void ValueIO<std::shared_ptr<AudioMixer>>::Read(const json& j, std::shared_ptr<AudioMixer>& v,
                                                const std::string& p, const LoadContext& c) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) c.Fail(p, "expected a mixer file path, got " + fields_detail::TypeOf(j));
  v = LoadAudioMixer(j.get<std::string>(), c.file, p);
}

json ValueIO<std::shared_ptr<AudioMixer>>::Write(const std::shared_ptr<AudioMixer>& v) {
  if (!v) return nullptr;
  auto it = C().mixerPaths.find(v.get());
  // A mixer has no path of its own to fall back on, so one that is not in the cache is written as
  // null.
  return it != C().mixerPaths.end() ? json(it->second) : json();
}

void ValueIO<std::shared_ptr<AudioMixerGroup>>::Read(const json& j,
                                                     std::shared_ptr<AudioMixerGroup>& v,
                                                     const std::string& p, const LoadContext& c) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string() || j.get<std::string>().empty()) {
    c.Fail(p, "expected a mixer group name, got " + fields_detail::TypeOf(j));
  }
  v = LoadAudioMixerGroup(j.get<std::string>(), c.file, p);
}

json ValueIO<std::shared_ptr<AudioMixerGroup>>::Write(const std::shared_ptr<AudioMixerGroup>& v) {
  return v ? json(v->Name()) : json();
}

}  // namespace rw
