// Value formats and reference resolution for reflected fields.
#include "engine/content/Fields.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/content/Methods.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace rw {

// Turns authored JSON into field values, and paths into live objects. Plain values are read at
// once, while references and event listeners pass through Defer, so that they can be resolved
// after the objects they name exist. A bad value ends in LoadContext::Fail, which throws, so the
// code after a failed check can rely on what was checked.
void LoadContext::Defer(std::function<void()> fn) const {
  if (fixups) {
    fixups->push_back(std::move(fn));
  } else {
    // With no fix-up list the work runs now, so whatever it refers to must already exist.
    fn();
  }
}

// Call this after Reflect, which fills seen_ with each name it offers, present in the JSON or not.
void Fields::CheckUnknown(std::initializer_list<std::string_view> reserved) const {
  if (!in_ || !in_->is_object()) return;
  for (auto it = in_->begin(); it != in_->end(); ++it) {
    const std::string& key = it.key();
    const bool known = std::find(seen_.begin(), seen_.end(), key) != seen_.end() ||
                       std::find(reserved.begin(), reserved.end(), key) != reserved.end();
    if (!known) ctx_->Fail(pointer_ + "/" + key, "unknown field");
  }
}

namespace fields_detail {

std::string TypeOf(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a bool";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "a number";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    default:
      return "an unsupported value";
  }
}

std::string Demangle(const char* name) {
  int status = 0;
  char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = (status == 0 && d) ? d : name;
  std::free(d);
  // Keeps what follows the last "::", so "rw::Label" reads "Label" in messages.
  const size_t colon = out.rfind("::");
  return colon == std::string::npos ? out : out.substr(colon + 2);
}

SceneObject* ResolvePath(const LoadContext& ctx, const std::string& pointer,
                         const std::string& path) {
  SceneObject* obj = ctx.resolve ? ctx.resolve(path) : nullptr;
  if (!obj) ctx.Fail(pointer, "dangling reference: no object at \"" + path + "\"");
  return obj;
}

namespace {
// Matches the exact type name, and passes over a component already marked for destruction so that
// no listener binds to it. The first match wins.
Component* FindByTypeName(SceneObject& obj, const std::string& type) {
  for (auto& c : obj.Components()) {
    if (c->TypeName() == type && !c->destroyRequested) return c.get();
  }
  return nullptr;
}
}  // namespace

// Checks the shape of each listener now and binds it later. The deferred step holds the addresses
// of `ctx` and `ev`, so both must stay alive and in place until the fix-ups have run.
void ResolveEvent(const LoadContext& ctx, const std::string& pointer, const json& j,
                  SceneEvent& ev) {
  if (!j.is_array()) ctx.Fail(pointer, "expected an array of listeners, got " + TypeOf(j));
  ev.authored.clear();
  ev.authoredFile = ctx.file;
  ev.authoredPointer = pointer;
  ev.RemoveAllListeners();  // authored listeners replace earlier ones (template overrides)
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string p = pointer + "/" + std::to_string(i);
    const json& l = j[i];
    if (!l.is_object()) ctx.Fail(p, "expected a listener {\"target\", \"component\", \"method\"}");
    for (auto it = l.begin(); it != l.end(); ++it) {
      const std::string& k = it.key();
      if (k != "target" && k != "component" && k != "method" && k != "arg")
        ctx.Fail(p + "/" + k, "unknown field");
      // "arg" may be of any JSON type; the method that receives it decides what it accepts.
      if (k != "arg" && !it->is_string())
        ctx.Fail(p + "/" + k, "expected a string, got " + TypeOf(*it));
    }
    for (const char* need : {"target", "component", "method"}) {
      if (!l.contains(need)) ctx.Fail(p, std::string("missing \"") + need + "\"");
    }
    SceneEvent::Authored a{l["target"].get<std::string>(), l["component"].get<std::string>(),
                           l["method"].get<std::string>()};
    // A missing "arg" becomes JSON null, which SetActive rejects below and other methods receive
    // as it is.
    const json arg = l.value("arg", json());
    ev.authored.push_back(a);
    SceneEvent* evp = &ev;
    const LoadContext* c = &ctx;
    ctx.Defer([evp, c, p, a, arg] {
      SceneObject* obj = ResolvePath(*c, p + "/target", a.target);
      Ref<SceneObject> objRef(obj);
      // "SceneObject" stands for the target itself, not a component on it, so its two methods are
      // handled here and never reach the component lookup.
      if (a.component == "SceneObject") {
        if (a.method == "SetActive") {
          if (!arg.is_boolean()) c->Fail(p + "/arg", "SetActive needs a bool \"arg\"");
          const bool on = arg.get<bool>();
          // The listener holds a Ref and tests it on each call, as the target may be gone by the
          // time the event fires.
          evp->AddListener([objRef, on] {
            if (auto* o = objRef.Get()) o->SetActive(on);
          });
          return;
        }
        if (a.method == "Destroy") {
          evp->AddListener([objRef] {
            if (auto* o = objRef.Get()) Destroy(o);
          });
          return;
        }
        c->Fail(p + "/method",
                "SceneObject has no method \"" + a.method + "\" (SetActive, Destroy)");
      }
      Component* comp = FindByTypeName(*obj, a.component);
      if (!comp)
        c->Fail(p + "/component", "dangling reference: \"" + a.target + "\" has no " + a.component);
      Methods m;
      comp->ReflectMethods(m);
      const Methods::Fn* fn = m.Find(a.method);
      if (!fn) c->Fail(p + "/method", a.component + " has no method \"" + a.method + "\"");
      Ref<Component> compRef(comp);
      // `fn` points into the local `m`, so the function is copied for the listener to keep.
      Methods::Fn call = *fn;
      evp->AddListener([compRef, call, arg] {
        if (compRef) call(arg);
      });
    });
  }
}

}  // namespace fields_detail

namespace {
// Reads two hex digits per channel into 0..1: "#FF8000" gives 1, 0.502, 0 and, having no fourth
// pair, alpha 1. On false, `out` may be partly written, so callers must not use it.
bool ParseHex(const std::string& s, float out[4]) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  out[3] = 1;
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    const std::string byte = s.substr(1 + i * 2, 2);
    char* end = nullptr;
    const long v = std::strtol(byte.c_str(), &end, 16);
    // strtol stops at the first character that is not a hex digit, so anything before the
    // terminator means a bad pair.
    if (!end || *end != '\0') return false;
    out[i] = static_cast<float>(v) / 255.f;
  }
  return true;
}
}  // namespace

void ValueIO<Color>::Read(const json& j, Color& v, const std::string& p, const LoadContext& c) {
  // Alpha starts at 1 rather than at v.a, so a three-element array gives an opaque colour whatever
  // was there before. `v` is assigned only at the end and keeps its old value if a channel fails.
  // Array channels are not clamped here, so values above 1 are kept.
  float ch[4] = {v.r, v.g, v.b, 1};
  if (j.is_string()) {
    if (!ParseHex(j.get<std::string>(), ch))
      c.Fail(p, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
  } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    for (size_t i = 0; i < j.size(); ++i) {
      ReadValue(j[i], ch[i], p + "/" + std::to_string(i), c);
    }
  } else {
    c.Fail(p, "expected a colour [r, g, b, a] or \"#RRGGBBAA\", got " + fields_detail::TypeOf(j));
  }
  v = Color(ch[0], ch[1], ch[2], ch[3]);
}

void ValueIO<Color32>::Read(const json& j, Color32& v, const std::string& p, const LoadContext& c) {
  // Works in 0..1 like ParseHex, so both formats share one conversion back to bytes.
  float ch[4] = {v.r / 255.f, v.g / 255.f, v.b / 255.f, 1};
  if (j.is_string()) {
    if (!ParseHex(j.get<std::string>(), ch))
      c.Fail(p, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
  } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    for (size_t i = 0; i < j.size(); ++i) {
      ReadValue(j[i], ch[i], p + "/" + std::to_string(i), c);
      ch[i] /= 255.f;
    }
  } else {
    c.Fail(p, "expected a colour [r, g, b, a] (0-255) or \"#RRGGBBAA\", got " +
                  fields_detail::TypeOf(j));
  }
  // Clamps first, so 300 becomes 255 and -5 becomes 0. The cast truncates, so adding 0.5 rounds to
  // nearest: 128 / 255 * 255 + 0.5 is about 128.5 and gives 128, even if the division lost a
  // little.
  auto to8 = [](float f) {
    return static_cast<unsigned char>(std::clamp(f, 0.f, 1.f) * 255.f + 0.5f);
  };
  v = Color32{to8(ch[0]), to8(ch[1]), to8(ch[2]), to8(ch[3])};
}

}  // namespace rw
