// Pickups, spinning, facing the camera, the trigger relay and the toy-list holder.
#include <gtest/gtest.h>

#include "engine/app/EngineLoop.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/ColliderTriggerEventReceiver.h"
#include "game/gameplay/Item.h"
#include "game/gameplay/LookAtCamera.h"
#include "game/gameplay/RotateSelf.h"
#include "game/gameplay/test.h"
#include "game/tween/TweenScale.h"

namespace rw::game {
namespace {

// Gives a test a scene and its loop, to be filled with objects built from inline JSON and stepped
// a known number of frames before the components are read. The clock and the tween manager are
// shared by the whole process, so a stage resets them both when it is made and when it goes. Two
// stages alive together would therefore disturb each other, and the looping tests let one end
// before making the next.
struct Stage {
  Scene scene;
  EngineLoop loop{scene, true};
  Stage() {
    Time::Reset();
    TweenManager::Main().KillAll();
  }
  ~Stage() {
    scene.Clear();
    // Comes after the scene is cleared, so that a tween left over or started by the clearing does
    // not run on into the next stage.
    TweenManager::Main().KillAll();
    Time::Reset();
  }
  SceneObject* Load(const nlohmann::json& object) {
    Template t{"helper", object};
    return Instantiate(t, nullptr, scene);
  }
  // Frames of 1/8 s keep the clocks exact.
  void Frames(int n) {
    // 1/8 has an exact binary form, so eight frames add up to 1 s without rounding, the very
    // moment at which the item test expects rejection to be over.
    for (int i = 0; i < n; ++i) loop.RunFrame(0.125);
  }
};

// The smallest turn between two rotations, from 0 to 180 degrees, so a spin of 200 degrees reads
// as 160. The absolute value is needed because q and -q are the same rotation, and the clamp
// because rounding can lift the dot product above 1, where acos gives NaN.
float AngleBetween(glm::quat a, glm::quat b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

TEST(Item, PopsInFacesARandomWayRejectsForOneSecondAndSpinsItsMesh) {
  Stage s;
  auto item = [&](const char* name) {
    return s.Load({{"name", name},
                   {"rotation", {10, 45, 5}},
                   {"components",
                    {{{"type", "Item"},
                      {"meshArea", {{"ref", "Mesh"}}},
                      {"itemType", "Money"},
                      {"amount", 5}},
                     {{"type", "TweenScale"}, {"valueIn", {1, 1, 1}}, {"timeIn", 0.25}}}},
                   {"children", {{{"name", "Mesh"}}}}});
  };
  SceneObject* a = item("A");
  SceneObject* b = item("B");
  Item* ia = a->GetComponent<Item>();
  EXPECT_EQ(ia->type, Item::Type::Money);
  EXPECT_EQ(ia->amount, 5);
  s.Frames(4);  // 0.5 s
  EXPECT_TRUE(ia->IsRejecting());
  EXPECT_TRUE(a->GetComponent<TweenScale>()->State());
  // Upright, turned about the vertical only, and not both the same way.
  const glm::vec3 ea = a->GetTransform().EulerAngles();
  EXPECT_NEAR(ea.x, 0, 1e-3f);
  EXPECT_NEAR(ea.z, 0, 1e-3f);
  EXPECT_GT(AngleBetween(a->GetTransform().Rotation(), b->GetTransform().Rotation()), 0.01f);
  s.Frames(4);  // 1.0 s
  EXPECT_FALSE(ia->IsRejecting());
  s.Frames(8);
  EXPECT_FALSE(ia->IsRejecting());
  // 100 degrees a second about its own up axis: 16 frames of 1/8 s make 200 degrees.
  EXPECT_NEAR(AngleBetween(a->GetTransform().Find("Mesh")->LocalRotation(), glm::quat(1, 0, 0, 0)),
              160.0f, 0.05f);
  // Collected is a plain flag.
  EXPECT_FALSE(ia->Collected());
  ia->SetCollected(true);
  // Set twice on purpose: a setter that toggled would end up false here.
  ia->SetCollected(true);
  EXPECT_TRUE(ia->Collected());
}

TEST(Item, TypeReadsNamesAndNumbersAndRejectsOtherNames) {
  Stage s;
  SceneObject* o = s.Load({{"name", "Gem"}, {"components", {{{"type", "Item"}, {"itemType", 4}}}}});
  EXPECT_EQ(o->GetComponent<Item>()->type, Item::Type::Diamond);
  try {
    s.Load({{"name", "Bad"}, {"components", {{{"type", "Item"}, {"itemType", "Gold"}}}}});
    FAIL() << "an unknown type name loaded";
  } catch (const ContentError& e) {
    // The error has to name both the place in the JSON, here the first component's field, and the
    // rejected value, so that a content author can find the mistake.
    EXPECT_NE(std::string(e.what()).find("/components/0/itemType"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Gold"), std::string::npos) << e.what();
  }
}

TEST(RotateSelf, TurnsAboutItsOwnAxisAtItsSpeedAndStopsWhereItIs) {
  struct Case {
    glm::vec3 axis;
    float speed;
    float seconds;
    glm::vec3 expectedEuler;
  };
  const Case cases[] = {
      {{0, 0, 1}, 90, 1, {0, 0, 90}},
      {{0, 1, 0}, 100, 0.5f, {0, 50, 0}},
      {{1, 0, 0}, -40, 1, {-40, 0, 0}},
  };
  for (const Case& c : cases) {
    Stage s;
    SceneObject* o = s.Load({{"name", "Spin"},
                             {"components",
                              {{{"type", "RotateSelf"},
                                {"rotateAxis", {c.axis.x, c.axis.y, c.axis.z}},
                                {"rotateSpeed", c.speed}}}}});
    // The cast drops fractions, so a row's time must be a multiple of 1/8 s: 0.5 s gives 4 frames,
    // and 100 degrees a second then makes 50.
    s.Frames(int(c.seconds * 8));
    EXPECT_LT(AngleBetween(o->GetTransform().LocalRotation(), QuatFromEuler(c.expectedEuler)),
              0.05f);
    o->GetComponent<RotateSelf>()->isRotate = false;
    const glm::quat held = o->GetTransform().LocalRotation();
    s.Frames(8);
    EXPECT_EQ(o->GetTransform().LocalRotation(), held);
  }
  // About its own axis: a parent's turn does not change the axis it spins about.
  Stage s;
  SceneObject* o = s.Load(
      {{"name", "Tilted"},
       {"rotation", {90, 0, 0}},
       {"components", {{{"type", "RotateSelf"}, {"rotateAxis", {0, 0, 1}}, {"rotateSpeed", 90}}}}});
  s.Frames(8);
  // The authored tilt stands on the left and the spin on the right, which turns the object about
  // its already tilted z axis. The opposite order would spin it about the untilted one.
  EXPECT_LT(AngleBetween(o->GetTransform().LocalRotation(),
                         QuatFromEuler({90, 0, 0}) * QuatFromEuler({0, 0, 90})),
            0.05f);
}

TEST(LookAtCamera, FacesTheMainCameraEveryFrame) {
  Stage s;
  SceneObject* cam = s.Load({{"name", "Cam"},
                             {"tag", "MainCamera"},
                             {"position", {0, 5, -10}},
                             {"components", {{{"type", "Camera"}}}}});
  SceneObject* o = s.Load(
      {{"name", "Sign"}, {"position", {3, 0, 4}}, {"components", {{{"type", "LookAtCamera"}}}}});
  s.Frames(1);
  auto facing = [&] {
    return glm::dot(o->GetTransform().Forward(),
                    glm::normalize(cam->GetTransform().Position() - o->GetTransform().Position()));
  };
  // The dot product of two unit vectors is 1 when they point the same way. It is taken again after
  // the camera moves, so aiming once at the start would not pass.
  EXPECT_NEAR(facing(), 1.0f, 1e-4f);
  cam->GetTransform().SetPosition({-8, 2, 0});
  s.Frames(1);
  EXPECT_NEAR(facing(), 1.0f, 1e-4f);
  EXPECT_GT(o->GetTransform().Up().y, 0.0f);  // kept upright by the world up
}

TEST(ColliderTriggerEventReceiver, RelaysOnlyTheMaskedLayers) {
  struct Case {
    const char* name;
    nlohmann::json mask;
    std::string expected;  // contacts seen by code listeners: P = player, D = door; + enter, - exit
  };
  // The mask may be a list of layer names or a number with one bit per layer, here bits 8 and 9
  // for Player and Door. Track is in none of the rows, so a "T" in the result would show a contact
  // that got past the mask.
  const Case cases[] = {
      {"player only", nlohmann::json::array({"Player"}), "+P-P"},
      {"both by number", (1 << 8) | (1 << 9), "+P+D-P-D"},
      {"empty", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s;
    Physics::SetGravity({0, 0, 0});
    nlohmann::json relay = {{"type", "ColliderTriggerEventReceiver"}};
    // The last row leaves the field out altogether, so it checks that a relay with its default
    // mask passes nothing on.
    if (!c.mask.is_null()) relay["layerMask"] = c.mask;
    SceneObject* zone =
        s.Load({{"name", "Zone"},
                {"components",
                 {{{"type", "BoxCollider"}, {"size", {4, 4, 4}}, {"isTrigger", true}}, relay}}});
    auto* receiver = zone->GetComponent<ColliderTriggerEventReceiver>();
    std::string seen;
    receiver->onTriggerEnter.AddListener(
        [&](Collider& other) { seen += "+" + other.Owner().Name().substr(0, 1); });
    receiver->onTriggerExit.AddListener(
        [&](Collider& other) { seen += "-" + other.Owner().Name().substr(0, 1); });
    auto mover = [&](const char* name, const char* layer, float x) {
      return s.Load(
          {{"name", name},
           {"layer", layer},
           {"position", {x, 0, -10}},
           {"components",
            {{{"type", "BoxCollider"}}, {{"type", "Rigidbody"}, {"isKinematic", true}}}}});
    };
    SceneObject* player = mover("Player", "Player", 0);
    SceneObject* door = mover("Door", "Door", 0.5f);
    SceneObject* track = mover("Track", "Track", -0.5f);
    s.Frames(1);
    // The movers start at z -10, outside a zone that reaches from -2 to 2. This step takes them to
    // 0, inside it, and the next to 10, out on the far side, which gives one enter and one exit
    // each.
    for (SceneObject* o : {player, door, track})
      o->GetTransform().SetPosition(o->GetTransform().Position() + glm::vec3(0, 0, 10));
    s.Frames(2);
    for (SceneObject* o : {player, door, track})
      o->GetTransform().SetPosition(o->GetTransform().Position() + glm::vec3(0, 0, 10));
    s.Frames(2);
    EXPECT_EQ(seen, c.expected);
  }
}

TEST(TestHolder, LoadsItsListOfToysAndPrices) {
  Stage s;
  const nlohmann::json list = nlohmann::json::array(
      {{{"toy", "templates/toys/ball.json"}, {"toyPrice", 25}}, {{"toyPrice", 60}}});
  SceneObject* o = s.Load({{"name", "Holder"}, {"components", {{{"type", "test"}, {"s", list}}}}});
  auto* holder = o->GetComponent<test>();
  ASSERT_EQ(holder->s.size(), 2u);
  EXPECT_TRUE(holder->s[0].toy);
  EXPECT_FLOAT_EQ(holder->s[0].toyPrice, 25);
  // An entry without a toy still loads: its reference is empty, its price is kept, and it holds
  // its place in the list.
  EXPECT_FALSE(holder->s[1].toy);
  EXPECT_FLOAT_EQ(holder->s[1].toyPrice, 60);
}

}  // namespace
}  // namespace rw::game
