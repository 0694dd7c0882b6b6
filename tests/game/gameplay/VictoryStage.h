// A small level built from the game's own templates: camera with its show point, the running
// toy, the level controller with its ladder, the figures, the destination and the cameras.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/EngineLoop.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/LevelController.h"

namespace rw::test {

// Builds a small level as JSON in memory, loads it into a scene through the scene loader, and lets
// a test step it frame by frame while trace events are recorded. LevelSpec carries the test's
// choices into LevelJson, whose result VictoryStage loads before it picks up the controller and
// adds any extra figures. Time, the main tween manager and the trace listeners are static state
// shared with other tests, so the stage resets or releases them at both ends of its life. Only one
// stage should therefore exist at a time.
struct LevelSpec {
  int rungs = 3;
  int level = 0;
  float playerX = 0.0f;
  // Extra children of "Humans" (figures without an animator, for instance).
  nlohmann::json extraHumans = nlohmann::json::array();
  // Slots authored in advance under the show point.
  nlohmann::json authoredSlots = nlohmann::json::array();
};

inline nlohmann::json LevelJson(const LevelSpec& spec) {
  using nlohmann::json;
  static const char* kToys[] = {"templates/toys/ball.json", "templates/toys/bubble.json",
                                "templates/toys/magic_cube.json", "templates/toys/spinner.json"};
  json toys = json::array();
  // The four templates repeat through i % 4 while the price climbs by 25: three rungs cost 25, 50
  // and 75, and a fifth would be the ball again at 125.
  for (int i = 0; i < spec.rungs; ++i)
    toys.push_back({{"toy", kToys[i % 4]}, {"toyPrice", 25 * (i + 1)}});
  json cvs = json::array();
  json cvObjects = json::array();
  for (int i = 0; i < 3; ++i) {
    // The name is used twice, for the object itself and inside the "LevelController/..."
    // reference, so both must come from the same string or the reference would point at nothing.
    const std::string name = "Victory CV " + std::to_string(i);
    cvs.push_back({{"ref", "LevelController/" + name}});
    // The extra braces matter: nlohmann turns a list of string-led pairs into an object, and one
    // more level makes it an array holding that object.
    cvObjects.push_back(
        {{"name", name}, {"active", false}, {"components", {{{"type", "VirtualCamera"}}}}});
  }
  json children = {{{"template", "templates/victory/Fireworks.json"}, {"name", "Fireworks"}},
                   {{"template", "templates/victory/Destination.json"},
                    {"name", "FBX Item - Destination"},
                    {"position", {0, 0, 154}}},
                   {{"template", "templates/victory/Humans.json"},
                    {"name", "Humans"},
                    {"position", {0, 0, 166}}}};
  for (auto& c : cvObjects) children.push_back(c);
  json scene = {{"name", "Victory Test"},
                {"objects",
                 {{{"name", "Main Camera"},
                   {"tag", "MainCamera"},
                   {"position", {0, 7, -9}},
                   {"components", {{{"type", "Camera"}}, {{"type", "CameraBrain"}}}},
                   {"children",
                    {{{"name", "CollectShowPoint"},
                      {"position", {0.5, 0.25, 4.3}},
                      {"children", spec.authoredSlots}},
                     {{"name", "CollectCaption"},
                      {"active", false},
                      {"components", {{{"type", "TextMesh"}}}}}}}},
                  {{"name", "Follow Camera"}, {"components", {{{"type", "VirtualCamera"}}}}},
                  // Only the top bar of the game screen, which the victory moves aside.
                  {{"name", "Game Screen"},
                   {"rect", true},
                   {"components",
                    {{{"type", "UIGame"}, {"areaAdapter", {{"ref", "Game Screen/AreaAdapter"}}}}}},
                   {"children", {{{"name", "AreaAdapter"}, {"rect", true}}}}},
                  {{"name", "Player"},
                   {"tag", "Player"},
                   {"position", {spec.playerX, 0, 150}},
                   {"components", {{{"type", "ToyCharacter"}}}}},
                  {{"name", "LevelController"},
                   {"components",
                    {{{"type", "LevelController"},
                      {"level", spec.level},
                      {"toys", toys},
                      {"victoryCVs", cvs}}}},
                   {"children", children}}}}};
  return scene;
}

struct VictoryStage {
  Scene scene;
  // Declared after scene because it is built from it; members are destroyed in reverse order, so
  // the loop goes first.
  EngineLoop loop{scene, true};
  game::LevelController* lc = nullptr;
  std::vector<nlohmann::json> trace;
  int traceId = 0;

  explicit VictoryStage(const LevelSpec& spec = {}) {
    Time::Reset();
    TweenManager::Main().KillAll();
    // Registered before the load so that events raised while loading are recorded too. The
    // callback captures this, so the stage must stay at one address.
    traceId = Trace::AddListener([this](std::string_view ev, const nlohmann::json& fields) {
      nlohmann::json j = fields;
      // These two keys are written into a copy of the fields and replace any field already called
      // "event" or "t".
      j["event"] = std::string(ev);
      j["t"] = Time::Now();
      trace.push_back(std::move(j));
    });
    LoadSceneJson(LevelJson(spec), "victory-test.json", scene);
    lc = game::LevelController::instance.Get();
    // Extra figures join the Humans copy after the load, as later children.
    if (lc && lc->HumansTrans) {
      for (auto& extra : spec.extraHumans) {
        Template t{"extra human", extra};
        Instantiate(t, lc->HumansTrans.Get(), scene);
      }
    }
    // A test starts after the first frame, with whatever that frame traced already in the list.
    Frames(1);
  }
  ~VictoryStage() {
    // The listener goes first, so events raised while the scene is being cleared are not added to
    // trace.
    Trace::RemoveListener(traceId);
    scene.Clear();
    TweenManager::Main().KillAll();
    Time::Reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame(1.0 / 60.0);
  }
  // Returns copies in the order they were recorded, or an empty vector if the event never came.
  std::vector<nlohmann::json> Events(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (auto& e : trace)
      if (e["event"] == name) out.push_back(e);
    return out;
  }
};

}  // namespace rw::test
