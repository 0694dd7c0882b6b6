// Reflection of authored fields: one list per type drives JSON loading, saving and error messages.
//
//   void Door::Reflect(Fields& f) {
//     f("enlargeScale", enlargeScale);
//     f("doorType", doorType);   // enum: by name or number
//     f("priceTMP", priceTMP);   // reference: {"ref": "Label"}
//   }
#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/SceneObject.h"

namespace rw {

class SceneObject;
class Transform;
class RectTransform;
class Component;
class Fields;

using json = nlohmann::json;

// Names of an enum's values. Specialise with RW_ENUM_NAMES (values 0, 1, 2, ... in order).
template <class E>
struct EnumNames;

// What a loader needs beyond the JSON: where it is, and how to resolve references later.
struct LoadContext {
  std::string file;
  // Finds an object by authored path; null when there is none.
  std::function<SceneObject*(std::string_view path)> resolve;
  // Reference fix-ups run once every object of the file exists. Each may throw ContentError.
  std::vector<std::function<void()>>* fixups = nullptr;

  [[noreturn]] void Fail(const std::string& pointer, const std::string& message) const {
    throw ContentError(file, pointer, message);
  }
  void Defer(std::function<void()> fn) const;
};

namespace fields_detail {
template <class T>
concept Reflectable = requires(T& t, Fields& f) {
  t.Reflect(f);
};
template <class T>
concept NamedEnum = std::is_enum_v<T> && requires {
  EnumNames<T>::names;
};
template <class T>
concept JsonConvertible = requires(const json& j, T& v) {
  from_json(j, v);
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

std::string TypeOf(const json& j);
SceneObject* ResolvePath(const LoadContext& ctx, const std::string& pointer,
                         const std::string& path);
void ResolveEvent(const LoadContext& ctx, const std::string& pointer, const json& j,
                  SceneEvent& ev);
std::string Demangle(const char* name);
template <class T>
T* ResolveTyped(SceneObject* obj) {
  if (!obj) return nullptr;
  if constexpr (std::is_same_v<T, SceneObject>) {
    return obj;
  } else if constexpr (std::is_same_v<T, Transform>) {
    return &obj->GetTransform();
  } else if constexpr (std::is_same_v<T, RectTransform>) {
    return obj->GetRectTransform();
  } else {
    return obj->template GetComponent<T>();
  }
}
}  // namespace fields_detail

// Reading and writing of one value. Specialise ValueIO<T> for engine types with their own format.
template <class T, class Enable = void>
struct ValueIO;

template <class T>
void ReadValue(const json& j, T& v, const std::string& ptr, const LoadContext& ctx) {
  ValueIO<T>::Read(j, v, ptr, ctx);
}
template <class T>
json WriteValue(const T& v) {
  return ValueIO<T>::Write(v);
}

class Fields {
 public:
  // Reading authored JSON into an object: only the fields present change.
  Fields(const json& j, std::string pointer, const LoadContext& ctx)
      : in_(&j), pointer_(std::move(pointer)), ctx_(&ctx) {}
  // Writing an object's fields into JSON.
  explicit Fields(json& out) : out_(&out) {}

  bool Reading() const { return in_ != nullptr; }
  bool Writing() const { return out_ != nullptr; }
  const std::string& Pointer() const { return pointer_; }
  const LoadContext& Context() const { return *ctx_; }

  template <class T>
  Fields& operator()(const char* name, T& value) {
    if (in_) {
      seen_.push_back(name);
      auto it = in_->find(name);
      if (it != in_->end()) ReadValue(*it, value, pointer_ + "/" + name, *ctx_);
    } else if (out_) {
      (*out_)[name] = WriteValue(value);
    }
    return *this;
  }

  // After a field is read: an authored value that cannot work (a forward speed of 0, a negative
  // size) is refused at load, naming its pointer. Only a value present in the JSON is checked.
  //   f("playerSpeedF", playerSpeedF).Require("playerSpeedF", playerSpeedF > 0, "a speed above 0");
  Fields& Require(const char* name, bool ok, const std::string& expected) {
    if (in_ && !ok) {
      if (auto it = in_->find(name); it != in_->end()) {
        ctx_->Fail(pointer_ + "/" + name, "expected " + expected + ", got " + it->dump());
      }
    }
    return *this;
  }

  // A key of the JSON object that no field claimed is an error; reserved keys are allowed.
  void CheckUnknown(std::initializer_list<std::string_view> reserved = {}) const;

 private:
  const json* in_ = nullptr;
  json* out_ = nullptr;
  std::string pointer_;
  const LoadContext* ctx_ = nullptr;
  std::vector<std::string_view> seen_;
};

// Loads a reflectable record from a JSON object, rejecting unknown keys.
template <class T>
void ReadRecord(const json& j, T& v, const std::string& ptr, const LoadContext& ctx,
                std::initializer_list<std::string_view> reserved = {}) {
  if (!j.is_object()) ctx.Fail(ptr, "expected an object, got " + fields_detail::TypeOf(j));
  Fields f(j, ptr, ctx);
  v.Reflect(f);
  f.CheckUnknown(reserved);
}
template <class T>
json WriteRecord(T& v) {
  json out = json::object();
  Fields f(out);
  v.Reflect(f);
  return out;
}

// ---- value formats ----

template <>
struct ValueIO<bool> {
  static void Read(const json& j, bool& v, const std::string& p, const LoadContext& c) {
    if (!j.is_boolean()) c.Fail(p, "expected a bool, got " + fields_detail::TypeOf(j));
    v = j.get<bool>();
  }
  static json Write(bool v) { return v; }
};

template <class T>
struct ValueIO<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const json& j, T& v, const std::string& p, const LoadContext& c) {
    if (!j.is_number()) c.Fail(p, "expected a whole number, got " + fields_detail::TypeOf(j));
    const double d = j.get<double>();
    if (d != std::floor(d)) c.Fail(p, "expected a whole number, got " + j.dump());
    if (d < static_cast<double>(std::numeric_limits<T>::lowest()) ||
        d > static_cast<double>(std::numeric_limits<T>::max())) {
      c.Fail(p, "number out of range: " + j.dump());
    }
    v = j.is_number_integer() ? j.get<T>() : static_cast<T>(d);
  }
  static json Write(T v) { return v; }
};

template <class T>
struct ValueIO<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const json& j, T& v, const std::string& p, const LoadContext& c) {
    if (!j.is_number()) c.Fail(p, "expected a number, got " + fields_detail::TypeOf(j));
    const double d = j.get<double>();
    if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<T>::max())))
      c.Fail(p, "number out of range: " + j.dump());
    v = static_cast<T>(d);
  }
  static json Write(T v) { return v; }
};

template <>
struct ValueIO<std::string> {
  static void Read(const json& j, std::string& v, const std::string& p, const LoadContext& c) {
    if (!j.is_string()) c.Fail(p, "expected a string, got " + fields_detail::TypeOf(j));
    v = j.get<std::string>();
  }
  static json Write(const std::string& v) { return v; }
};

template <int N>
struct VecIO {
  template <class V>
  static void Read(const json& j, V& v, const std::string& p, const LoadContext& c) {
    static const char* axes[] = {"x", "y", "z", "w"};
    if (j.is_array() && j.size() == N) {
      for (int i = 0; i < N; ++i) {
        ReadValue(j[i], v[i], p + "/" + std::to_string(i), c);
      }
      return;
    }
    if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it) {
        int axis = -1;
        for (int i = 0; i < N; ++i) {
          if (it.key() == axes[i]) axis = i;
        }
        if (axis < 0) c.Fail(p + "/" + it.key(), "unknown field");
        ReadValue(*it, v[axis], p + "/" + it.key(), c);
      }
      return;
    }
    c.Fail(p, "expected an array of " + std::to_string(N) + " numbers, got " +
                  fields_detail::TypeOf(j));
  }
  template <class V>
  static json Write(const V& v) {
    json a = json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
};
template <>
struct ValueIO<glm::vec2> : VecIO<2> {};
template <>
struct ValueIO<glm::vec3> : VecIO<3> {};
template <>
struct ValueIO<glm::vec4> : VecIO<4> {};

// Rotations are authored as Euler angles in degrees.
template <>
struct ValueIO<glm::quat> {
  static void Read(const json& j, glm::quat& q, const std::string& p, const LoadContext& c) {
    glm::vec3 e{0};
    VecIO<3>::Read(j, e, p, c);
    q = QuatFromEuler(e);
  }
  static json Write(const glm::quat& q) { return VecIO<3>::Write(EulerFromQuat(q)); }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct ValueIO<Color> {
  static void Read(const json& j, Color& v, const std::string& p, const LoadContext& c);
  static json Write(const Color& v) { return json::array({v.r, v.g, v.b, v.a}); }
};
// 8-bit colours: [r, g, b, a] in 0..255, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct ValueIO<Color32> {
  static void Read(const json& j, Color32& v, const std::string& p, const LoadContext& c);
  static json Write(const Color32& v) { return json::array({v.r, v.g, v.b, v.a}); }
};

template <class E>
struct ValueIO<E, std::enable_if_t<fields_detail::NamedEnum<E>>> {
  static void Read(const json& j, E& v, const std::string& p, const LoadContext& c) {
    const auto& names = EnumNames<E>::names;
    const int count = static_cast<int>(std::size(names));
    if (j.is_number_integer()) {
      const long long n = j.get<long long>();
      if (n < 0 || n >= count)
        c.Fail(p, "enum value " + std::to_string(n) + " is out of range 0 to " +
                      std::to_string(count - 1));
      v = static_cast<E>(n);
      return;
    }
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      for (int i = 0; i < count; ++i) {
        if (s == names[i]) {
          v = static_cast<E>(i);
          return;
        }
      }
    }
    std::string all;
    for (int i = 0; i < count; ++i) all += (i ? ", " : "") + std::string(names[i]);
    c.Fail(p, "expected one of " + all + " (or a number), got " +
                  (j.is_string() ? "\"" + j.get<std::string>() + "\"" : fields_detail::TypeOf(j)));
  }
  static json Write(E v) {
    const int i = static_cast<int>(v);
    if (i >= 0 && i < static_cast<int>(std::size(EnumNames<E>::names)))
      return EnumNames<E>::names[i];
    return i;
  }
};

template <class T>
struct ValueIO<std::vector<T>> {
  static void Read(const json& j, std::vector<T>& v, const std::string& p, const LoadContext& c) {
    if (!j.is_array()) c.Fail(p, "expected an array, got " + fields_detail::TypeOf(j));
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) ReadValue(j[i], v[i], p + "/" + std::to_string(i), c);
  }
  static json Write(const std::vector<T>& v) {
    json a = json::array();
    for (auto& e : v) a.push_back(WriteValue(e));
    return a;
  }
};

// Nested records: any type with a Reflect(Fields&) member that is not a component.
template <class T>
struct ValueIO<
    T, std::enable_if_t<fields_detail::Reflectable<T> && !std::is_base_of_v<Component, T>>> {
  static void Read(const json& j, T& v, const std::string& p, const LoadContext& c) {
    ReadRecord(j, v, p, c);
  }
  static json Write(const T& v) { return WriteRecord(const_cast<T&>(v)); }
};

// References to objects or components of the same scene or template: {"ref": "Path/To/Object"}.
template <class T>
struct ValueIO<Ref<T>> {
  static void Read(const json& j, Ref<T>& v, const std::string& p, const LoadContext& c) {
    if (j.is_null()) {
      v.Reset();
      return;
    }
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string() || j.size() != 1) {
      c.Fail(p, "expected a reference {\"ref\": \"path\"}, got " + fields_detail::TypeOf(j));
    }
    const std::string path = j["ref"].get<std::string>();
    Ref<T>* target = &v;
    const LoadContext* ctx = &c;
    c.Defer([target, ctx, p, path] {
      SceneObject* obj = fields_detail::ResolvePath(*ctx, p, path);
      T* t = fields_detail::ResolveTyped<T>(obj);
      if (!t) ctx->Fail(p, "dangling reference: \"" + path + "\" has no " + TypeLabel());
      target->Reset(t);
    });
  }
  static json Write(const Ref<T>&) { return nullptr; }
  static std::string TypeLabel() { return fields_detail::Demangle(typeid(T).name()); }
};

template <>
struct ValueIO<SceneEvent> {
  static void Read(const json& j, SceneEvent& v, const std::string& p, const LoadContext& c) {
    fields_detail::ResolveEvent(c, p, j, v);
  }
  static json Write(const SceneEvent&) { return json::array(); }
};

// Anything with nlohmann's from_json/to_json (curves, small value types).
template <class T>
struct ValueIO<
    T, std::enable_if_t<fields_detail::JsonConvertible<T> && !fields_detail::Reflectable<T> &&
                        !std::is_arithmetic_v<T> && !fields_detail::IsVector<T>::value>> {
  static void Read(const json& j, T& v, const std::string& p, const LoadContext& c) {
    try {
      from_json(j, v);
    } catch (const ContentError&) {
      throw;
    } catch (const std::exception& e) {
      c.Fail(p, e.what());
    }
  }
  static json Write(const T& v) {
    json j;
    to_json(j, v);
    return j;
  }
};

}  // namespace rw

#define RW_ENUM_NAMES(E, ...)                             \
  template <>                                             \
  struct rw::EnumNames<E> {                               \
    static constexpr const char* names[] = {__VA_ARGS__}; \
  }
