// Small components that record their lifecycle calls, shared by the core and content tests.
#pragma once

#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/content/Methods.h"
#include "engine/core/Component.h"

namespace rw::test {

// Components append to one process-wide list, which being a static inside an inline function is
// the same list in every test file that includes this. Tests clear it themselves. A Recorder reads
// its label when a call happens, so relabelling changes later entries only, and every lifecycle
// call leaves exactly one entry.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Recorder : public Component {
 public:
  std::string label = "r";
  int updates = 0;
  float speed = 1;
  Ref<Transform> target;
  Ref<Recorder> peer;
  void Reflect(Fields& f) override {
    f("label", label);
    f("speed", speed);
    f("target", target);
    f("peer", peer);
  }
  void ReflectMethods(Methods& m) override {
    m("Ping", [this] { Calls().push_back(label + ".Ping"); });
  }
  void Awake() override { Calls().push_back(label + ".Awake"); }
  void OnEnable() override { Calls().push_back(label + ".OnEnable"); }
  void Start() override { Calls().push_back(label + ".Start"); }
  void Update() override {
    ++updates;
    Calls().push_back(label + ".Update");
  }
  void OnDisable() override { Calls().push_back(label + ".OnDisable"); }
  void OnDestroy() override { Calls().push_back(label + ".OnDestroy"); }
};

}  // namespace rw::test
