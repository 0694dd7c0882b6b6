// A load reports every fault of a file, not only the first, and builds nothing of it; scene
// event listeners are checked against the method tables when the scene loads.
#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/content/Methods.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Scene.h"
#include "tests/engine/core/TestComponents.h"

namespace rw::test {
namespace {

// Small JSON documents are built in memory and handed to the loader, so every fault sits next to
// the text expected for it. Whole scenes go through LoadSceneJson, which gathers faults into one
// ContentErrors; single listener entries go through ReadValue with a hand-made LoadContext, and a
// bad entry surfaces as a ContentError. The Recorder type that the JSON names is registered in
// ContentTest.cpp and not here. The call log is shared by the whole process, so a test clears it
// before relying on it.
json Listener(const std::string& method, json arg = nullptr, const std::string& target = "B") {
  json l = {{"target", target}, {"component", "Recorder"}, {"method", method}};
  // A null arg means the key is left out altogether, so a listener with an explicit null cannot be
  // made with this helper.
  if (!arg.is_null()) l["arg"] = arg;
  return l;
}

// One object B with a Recorder, and an object A whose Recorder is `a`.
json SceneWith(json a) {
  a["type"] = "Recorder";
  // json::array says outright that these are lists. A bare brace list whose elements are all pairs
  // starting with a string would become an object instead.
  return {{"objects",
           json::array({{{"name", "A"}, {"components", json::array({a})}},
                        {{"name", "B"}, {"components", json::array({{{"type", "Recorder"}}})}}})}};
}

TEST(LoadFaults, EveryFaultOfAFileIsReportedAndNothingIsBuilt) {
  Calls().clear();
  Scene scene;
  // Three faults in A's Recorder: an unknown key, a label of the wrong type and a reference to an
  // object that does not exist. B, at index 1, is sound, so the expected pointers go from
  // /objects/0 to /objects/2.
  json s = SceneWith({{"speeed", 1}, {"label", 3}, {"peer", {{"ref", "Nowhere"}}}});
  s["objects"].push_back({{"name", "C"}, {"components", json::array({{{"type", "NoSuchType"}}})}});
  s["objects"].push_back({{"name", "D"}, {"colour", "red"}});
  try {
    LoadSceneJson(s, "scenes/many.json", scene);
    FAIL() << "expected the faults";
  } catch (const ContentErrors& e) {
    std::vector<std::string> got;
    for (const auto& f : e.All()) got.push_back(f.Pointer() + ": " + f.Message());
    // The comparison is order-sensitive. The dangling peer of object 0 stands after the faults of
    // objects 2 and 3, because a reference can be judged only when all objects are known.
    const std::vector<std::string> want = {
        "/objects/0/components/0/label: expected a string, got a number",
        "/objects/0/components/0/speeed: unknown field",
        "/objects/2/components/0/type: unknown component type \"NoSuchType\"",
        "/objects/3/colour: unknown field",
        "/objects/0/components/0/peer: dangling reference: no object at \"Nowhere\"",
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(e.File(), "scenes/many.json");
    EXPECT_EQ(e.Pointer(), "/objects/0/components/0/label") << "the first fault leads";
  }
  EXPECT_EQ(scene.ObjectCount(), 0u);
  EXPECT_TRUE(Calls().empty()) << "nothing of a broken file wakes up";
}

struct ListenerCase {
  const char* name;
  json listener;
  const char* fault;  // empty: loads
};

class Listeners : public ::testing::TestWithParam<ListenerCase> {};

TEST_P(Listeners, AreCheckedWhenTheSceneLoads) {
  const auto& c = GetParam();
  Scene scene;
  SceneEvent ev;
  LoadContext ctx{
      "scenes/events.json",
      [&](std::string_view path) -> SceneObject* { return scene.Find(std::string(path)); }, nullptr,
      nullptr};
  // B is created after ctx, yet it is found: the lambda captures the scene by reference and looks
  // the name up when it is called.
  SceneObject* b = scene.CreateObject("B", nullptr, false);
  b->AddComponent<Recorder>()->label = "b";
  try {
    // The entry is wrapped in an array and read under "/onDone", which is why the expected
    // pointers begin with /onDone/0.
    ReadValue(json::array({c.listener}), ev, "/onDone", ctx);
    // Reached only if the entry loaded, so a case that names a fault fails here. An error in a
    // case that should load fails in the catch, where the text is compared with an empty string.
    EXPECT_STREQ(c.fault, "") << "loaded";
    Calls().clear();
    ev.Invoke();
  } catch (const ContentError& e) {
    EXPECT_EQ(std::string(e.Pointer()) + ": " + e.Message(), c.fault);
  }
}

// The last case spells its JSON out because Listener always writes "Recorder" as the component.
// Each name becomes part of a test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Methods, Listeners,
    ::testing::Values(
        ListenerCase{"Plain", Listener("Ping"), ""},
        ListenerCase{"PropertyWrite", Listener("Speed", 2.5), ""},
        ListenerCase{"OptionalLeftOut", Listener("Say"), ""},
        ListenerCase{"UnknownMethod", Listener("Pong"),
                     "/onDone/0/method: Recorder has no method \"Pong\" (Ping, SetSpeed, Say)"},
        ListenerCase{"WrongArg", Listener("SetSpeed", "fast"),
                     "/onDone/0/arg: SetSpeed needs a number \"arg\", got \"fast\""},
        ListenerCase{"MissingArg", Listener("SetSpeed"),
                     "/onDone/0: SetSpeed needs a number \"arg\""},
        ListenerCase{"ArgToNoArgMethod", Listener("Ping", true),
                     "/onDone/0/arg: Ping takes no \"arg\""},
        ListenerCase{"UnknownTarget", Listener("Ping", nullptr, "Nowhere"),
                     "/onDone/0/target: dangling reference: no object at \"Nowhere\""},
        ListenerCase{"UnknownComponentType",
                     json{{"target", "B"}, {"component", "Recordr"}, {"method", "Ping"}},
                     "/onDone/0/component: unknown component type \"Recordr\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Listeners, CallTheMethodWithTheirArgument) {
  Scene scene;
  SceneObject* b = scene.CreateObject("B", nullptr, false);
  auto* r = b->AddComponent<Recorder>();
  r->label = "b";
  LoadContext ctx{
      "scenes/events.json",
      [&](std::string_view path) -> SceneObject* { return scene.Find(std::string(path)); }, nullptr,
      nullptr};
  SceneEvent ev;
  ReadValue(json::array({Listener("Speed", 4), Listener("Say"), Listener("Say", "yo")}), ev, "/e",
            ctx);
  Calls().clear();
  ev.Invoke();
  EXPECT_FLOAT_EQ(r->speed, 4.f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"b.hi", "b.yo"}));

  // A call from code with a wrong value is ignored, not a crash.
  Methods m;
  r->ReflectMethods(m);
  (*m.Find("SetSpeed"))(json("fast"));
  EXPECT_FLOAT_EQ(r->speed, 4.f);
}

}  // namespace
}  // namespace rw::test
