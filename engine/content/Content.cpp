// Content paths, the JSON cache, templates and named resources.
#include "engine/content/Content.h"

#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/BoundedJson.h"

namespace rw {
namespace {
// Turns relative content paths into checked files, text, parsed JSON and templates, keeping the
// parsed results in one shared state. A template request passes through LoadTemplate, LoadJson,
// ReadText and Resolve, and a cache hit at either of the first two ends it early. Named resources
// add a lookup in resources.json before that. Caches are keyed by the path as written and hold
// shared pointers, so clearing them leaves objects still held by callers alive. Failures surface
// as ContentError, naming the referring file where one was given.
struct ContentState {
  std::vector<std::filesystem::path> roots;
  std::map<std::string, std::shared_ptr<const json>, std::less<>> parsed;
  std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates;
  std::set<void (*)()> clears;
  std::vector<std::string> layers;
};
ContentState& S() {
  static ContentState s;
  return s;
}

// The canonical form of a root, worked out once per root: roots do not move while the game runs.
const std::filesystem::path& CanonicalRoot(const std::filesystem::path& root) {
  static std::map<std::filesystem::path, std::filesystem::path> cache;
  auto it = cache.find(root);
  if (it == cache.end()) {
    std::error_code ec;
    auto c = std::filesystem::weakly_canonical(std::filesystem::absolute(root, ec), ec);
    // If the root cannot be made canonical, it is stored as given, and that result is kept too.
    it = cache.emplace(root, ec ? root : c).first;
  }
  return it->second;
}

// Compares whole path components, so with root /g/content the file /g/content2/a.json is outside,
// although its text starts the same. Both paths must already be canonical, since links and dots
// are not resolved here.
bool Inside(const std::filesystem::path& file, const std::filesystem::path& root) {
  auto f = file.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++f) {
    if (r->empty()) continue;  // a trailing separator
    if (f == file.end() || *f != *r) return false;
  }
  return true;
}
}  // namespace

void Content::SetRoots(std::vector<std::filesystem::path> roots) {
  S().roots = std::move(roots);
  // The same relative path may now name a different file, so earlier results cannot be kept.
  ClearCache();
}
void Content::AddRoot(std::filesystem::path root) {
  // The caches can stay: the new root is searched last, so a path already found in an earlier root
  // still resolves there.
  S().roots.push_back(std::move(root));
}
const std::vector<std::filesystem::path>& Content::Roots() {
  return S().roots;
}

std::filesystem::path Content::Resolve(std::string_view relPath, const std::string& from,
                                       const std::string& pointer) {
  const std::string who = from.empty() ? std::string(relPath) : from;
  if (relPath.empty()) throw ContentError(who, pointer, "empty content path");
  const std::filesystem::path rel(relPath);
  // The leading-slash test is needed besides is_absolute: on Windows a path such as "/a.json" has
  // no drive and does not count as absolute.
  if (rel.is_absolute() || relPath.front() == '/' || relPath.front() == '\\') {
    throw ContentError(
        who, pointer,
        "content path \"" + std::string(relPath) + "\" must be relative to the content folder");
  }
  for (const auto& part : rel) {
    if (part == "..") {
      throw ContentError(
          who, pointer,
          "content path \"" + std::string(relPath) + "\" may not leave the content folder");
    }
  }
  // The first root holding a regular file of that name wins. If that file turns out to lie outside
  // its root, the search stops with an error and does not try the next root.
  for (const auto& root : S().roots) {
    auto p = root / rel;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) continue;
    // A link (to the file or to a folder on the way) may point anywhere: what counts is where
    // the file really is.
    const auto real = std::filesystem::canonical(p, ec);
    if (ec || !Inside(real, CanonicalRoot(root))) {
      throw ContentError(
          who, pointer,
          "content path \"" + std::string(relPath) + "\" leads out of the content folder");
    }
    // The path under the root is returned, not the link-free one, which serves only for the check.
    return p;
  }
  throw ContentError(who, pointer, "missing file \"" + std::string(relPath) + "\"");
}

// False also covers paths that Resolve refuses, such as an empty one or one with "..", not just
// missing files.
bool Content::Exists(std::string_view relPath) {
  try {
    Resolve(relPath);
    return true;
  } catch (const ContentError&) {
    return false;
  }
}

std::string Content::ReadText(std::string_view relPath, const std::string& from,
                              const std::string& pointer) {
  const auto path = Resolve(relPath, from, pointer);
  const std::string who = from.empty() ? std::string(relPath) : from;
  std::error_code ec;
  // On failure file_size returns the largest uintmax_t, which would look oversized; testing ec
  // afterwards leaves such a file to the open below.
  if (std::filesystem::file_size(path, ec) > ContentLimits::kMaxFileBytes && !ec) {
    throw ContentError(who, pointer,
                       "\"" + std::string(relPath) + "\" is larger than " +
                           std::to_string(ContentLimits::kMaxFileBytes >> 20) + " MB");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(who, pointer, "cannot read \"" + std::string(relPath) + "\"");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

json Content::ParseText(const std::string& text, const std::string& label) {
  // The handlers run from specific to general: parse_error derives from json::exception, so it
  // must be caught first to keep its position.
  try {
    return ParseBoundedJson(text, ContentLimits::kMaxJsonDepth);
  } catch (const JsonLimitError& e) {
    throw ContentError(label, e.Pointer(), e.Message());
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    // Keep nlohmann's reason, drop its own position prefix.
    if (auto pos = what.find(": syntax error"); pos != std::string::npos)
      what = what.substr(pos + 2);
    // The byte in nlohmann's error counts from 1 and TextPosition is given an offset from 0, so
    // byte 5 becomes 4; a byte of 0 stays 0 and does not wrap around.
    throw ContentError(
        label, "",
        "JSON syntax error at " + TextPosition(text, e.byte ? e.byte - 1 : 0) + ": " + what);
  } catch (const json::exception& e) {
    // A number too large for a double, and the like.
    throw ContentError(label, "", std::string("unreadable JSON: ") + e.what());
  }
}

std::shared_ptr<const json> Content::LoadJson(std::string_view relPath, const std::string& from,
                                              const std::string& pointer) {
  auto& s = S();
  if (auto it = s.parsed.find(relPath); it != s.parsed.end()) return it->second;
  // A failed read or parse throws before anything is stored, so the next request tries the file
  // again. Read errors name `from`, while syntax errors name the file itself.
  json j = ParseText(ReadText(relPath, from, pointer), std::string(relPath));
  auto ptr = std::make_shared<const json>(std::move(j));
  s.parsed.emplace(std::string(relPath), ptr);
  return ptr;
}

std::shared_ptr<const Template> Content::LoadTemplate(std::string_view relPath,
                                                      const std::string& from,
                                                      const std::string& pointer) {
  auto& s = S();
  if (auto it = s.templates.find(relPath); it != s.templates.end()) return it->second;
  auto j = LoadJson(relPath, from, pointer);
  if (!j->is_object())
    throw ContentError(std::string(relPath), "", "a template must be one object");
  auto t = std::make_shared<Template>();
  t->file = std::string(relPath);
  // The template gets its own copy of the tree, independent of the JSON cache entry.
  t->root = *j;
  s.templates.emplace(std::string(relPath), t);
  return t;
}

std::shared_ptr<const Template> Content::LoadResource(std::string_view name) {
  auto table = LoadJson("resources.json");
  if (!table->is_object() || !table->contains(name)) {
    throw ContentError("resources.json", "", "no resource named \"" + std::string(name) + "\"");
  }
  const json& entry = (*table)[std::string(name)];
  const std::string pointer = "/" + std::string(name);
  if (!entry.is_string()) throw ContentError("resources.json", pointer, "expected a template path");
  // Passing the table and pointer on makes a missing template show up as a fault of its
  // resources.json entry.
  return LoadTemplate(entry.get<std::string>(), "resources.json", pointer);
}

void Content::ClearCache() {
  auto& s = S();
  s.parsed.clear();
  s.templates.clear();
  // Data asset caches live in static maps, one per type, and are reached only through these
  // callbacks.
  for (auto fn : s.clears) fn();
}

void Content::RegisterCacheClear(void (*fn)()) {
  // DataCache registers on every access, even from inside its own clear callback. The set ignores
  // a pointer it already holds, so the loop in ClearCache can go on undisturbed.
  S().clears.insert(fn);
}

void Content::SetLayerNames(std::vector<std::string> names) {
  S().layers = std::move(names);
}

// The index in the table is the layer number; a repeated name gives its first index and an unknown
// one gives -1.
int Content::LayerFromName(std::string_view name) {
  const auto& layers = S().layers;
  for (size_t i = 0; i < layers.size(); ++i) {
    if (layers[i] == name) return static_cast<int>(i);
  }
  return -1;
}

void ValueIO<TemplateRef>::Read(const json& j, TemplateRef& v, const std::string& p,
                                const LoadContext& c) {
  // An explicit null empties the reference, the counterpart of Write giving null for an empty
  // path.
  if (j.is_null()) {
    v = {};
    return;
  }
  if (!j.is_string()) c.Fail(p, "expected a template path, got " + fields_detail::TypeOf(j));
  v.path = j.get<std::string>();
  v.tmpl = Content::LoadTemplate(v.path, c.file, p);
}

}  // namespace rw
