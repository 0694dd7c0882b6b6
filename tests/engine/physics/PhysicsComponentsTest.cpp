// Colliders and rigid bodies in a scene: contact delivery, queries, explosions, write-back,
// authored fields and layers.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace rw {
namespace {

// Records the trigger callbacks its object receives, in order, so a test can compare a whole run
// with a short string: "+-" is one enter followed by one exit.
struct ContactLog : Component {
  struct Entry {
    char phase;
    // The tests compare this pointer but do not follow it, since the collider may be destroyed
    // while its entry remains.
    Collider* other;
  };
  std::vector<Entry> entries;
  std::function<void(Collider&)> onEnter;
  void OnTriggerEnter(Collider& other) override {
    // The entry is stored before the handler runs, so the enter is on record even if the handler
    // destroys or switches something.
    entries.push_back({'+', &other});
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider& other) override { entries.push_back({'-', &other}); }
  std::string Phases() const {
    std::string s;
    for (const auto& e : entries) s += e.phase;
    return s;
  }
};

// The physics system outlives the scene's objects, as in the frame loop.
struct Stage {
  // Declared before the scene because members are destroyed in reverse order.
  PhysicsSystem physics;
  Scene scene;
  Stage() {
    Scene::SetCurrent(&scene);
    // Gravity is static, so each Stage sets it again. A test that wants another value has to set
    // it after creating its Stage.
    Physics::SetGravity({0, -9.81f, 0});
  }
  ~Stage() {
    // The scene is emptied while it is still the current one and the physics system is alive, so
    // components can leave the simulation normally.
    scene.Clear();
    Scene::SetCurrent(nullptr);
  }
  // The position is a world position even under a parent: a model created at the character's own
  // place sits on the character, not offset from it.
  SceneObject* Object(const char* name, glm::vec3 at, SceneObject* parent = nullptr) {
    SceneObject* o = scene.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    o->GetTransform().SetPosition(at);
    return o;
  }
  // One frame is a fixed step of 1/60 second followed by the removal of destroyed objects.
  // Something passed to Scene::Destroy therefore still exists during the next step and is gone
  // after the flush.
  void Frame() {
    physics.PhysicsStep(1.f / 60.f);
    scene.FlushDestroyed();
  }
};

// A gate across the track at z = 0 and a character with a kinematic body running through it.
struct TrackRun {
  // The gate is 0.2 thick, so it fills z -0.1..0.1. The character gets a body and a log but no
  // collider; each test adds the one it wants to study before running.
  SceneObject* gate;
  BoxCollider* gateCollider;
  ContactLog* gateLog;
  SceneObject* character;
  Rigidbody* body;
  ContactLog* characterLog;
  explicit TrackRun(Stage& s) {
    gate = s.Object("Door", {0, 0, 0});
    gateCollider = gate->AddComponent<BoxCollider>();
    gateCollider->size = {12, 3, 0.2f};
    gateCollider->isTrigger = true;
    gateLog = gate->AddComponent<ContactLog>();
    character = s.Object("Character", {0, 0, -3});
    body = character->AddComponent<Rigidbody>();
    // Kinematic, so gravity and contacts do not move it and RunThrough alone decides where it is.
    body->isKinematic = true;
    characterLog = character->AddComponent<ContactLog>();
  }
  // Moves the character by its transform and steps once per position. The 0.3 step is small enough
  // to stop inside the gate on the way. Rounding in the float sum may drop the last position, but
  // z = 2.7 is already clear of the gate.
  void RunThrough(Stage& s, float from = -3.f, float to = 3.f) {
    for (float z = from; z <= to; z += 0.3f) {
      character->GetTransform().SetPosition({0, 0.5f, z});
      s.Frame();
    }
  }
};

TEST(PhysicsComponents, KinematicBoxThroughTriggerEntersAndExitsOnce) {
  Stage s;
  TrackRun run(s);
  BoxCollider* own = run.character->AddComponent<BoxCollider>();
  run.RunThrough(s);
  EXPECT_EQ(run.characterLog->Phases(), "+-");
  EXPECT_EQ(run.gateLog->Phases(), "+-");
  // Each side is handed the other's collider, not its own.
  EXPECT_EQ(run.characterLog->entries[0].other, run.gateCollider);
  EXPECT_EQ(run.gateLog->entries[0].other, own);
}

TEST(PhysicsComponents, DisabledOrInactiveTriggersReportNothing) {
  // Variants 0 and 1 take the gate out and must give silence. Variant 2 disables the body only:
  // the collider still meets the trigger, so enter and exit are reported without a body in the
  // simulation.
  for (int variant = 0; variant < 3; ++variant) {
    Stage s;
    TrackRun run(s);
    run.character->AddComponent<SphereCollider>();
    if (variant == 0) run.gateCollider->SetEnabled(false);
    if (variant == 1) run.gate->SetActive(false);
    if (variant == 2)
      run.body->SetEnabled(false);  // out of the simulation, colliders still its own
    run.RunThrough(s);
    // The variant number is printed on failure, as the three share this line.
    EXPECT_EQ(run.characterLog->Phases(), variant == 2 ? "+-" : "") << variant;
  }
}

TEST(PhysicsComponents, ChildColliderContactReachesTheBodysObject) {
  Stage s;
  TrackRun run(s);
  // The body sits on the parent and the collider on the child, so the contact has to be delivered
  // to two objects on the character's side.
  SceneObject* model = s.Object("Model", {0, 0, -3}, run.character);
  auto* modelCollider = model->AddComponent<CapsuleCollider>();
  modelCollider->radius = 0.4f;
  modelCollider->height = 1.f;
  auto* modelLog = model->AddComponent<ContactLog>();
  run.RunThrough(s);
  EXPECT_EQ(modelLog->Phases(), "+-");
  EXPECT_EQ(run.characterLog->Phases(), "+-");  // the object with the Rigidbody hears it too
  EXPECT_EQ(run.gateLog->Phases(), "+-");
  // The gate hears of the contact once, with the child's collider, although two objects on the
  // other side are told.
  EXPECT_EQ(run.gateLog->entries[0].other, modelCollider);
  // The child has no Rigidbody of its own; the collider finds the parent's.
  EXPECT_EQ(modelCollider->AttachedRigidbody(), run.body);
}

TEST(PhysicsComponents, SwitchingCollidersInsideAHandlerIsSafe) {
  Stage s;
  TrackRun run(s);
  // Two overlapping gates; the first enter swaps the character's collider for the model's, as
  // the evolution effect does. The model's collider then enters by itself once.
  SceneObject* gate2 = s.Object("Door2", {0, 0, 0.1f});
  // The second gate fills z 0..0.2 and so overlaps the first. The character's box can reach both
  // in one step, which leaves a second contact waiting while the first enter's handler runs.
  auto* g2 = gate2->AddComponent<BoxCollider>();
  g2->size = {12, 3, 0.2f};
  g2->isTrigger = true;
  auto* own = run.character->AddComponent<BoxCollider>();
  SceneObject* model = s.Object("Model", {0, 0, -3}, run.character);
  auto* modelCollider = model->AddComponent<SphereCollider>();
  // Off until the handler swaps it in, so the model cannot enter a gate before the character's own
  // collider does.
  modelCollider->SetEnabled(false);
  int enters = 0;
  run.characterLog->onEnter = [&](Collider&) {
    // The swap happens on the first enter only. The model's collider also reports to this log,
    // through the body, so the handler is called again for its enters.
    if (++enters > 1) return;
    own->SetEnabled(false);
    modelCollider->SetEnabled(true);
  };
  auto* log2 = gate2->AddComponent<ContactLog>();
  run.RunThrough(s);
  // The own collider entered one gate only: it was switched off inside that enter.
  int fromOwn = 0, fromModel = 0;
  // Every enter must be matched by an exit at both gates, including that of the collider that was
  // disabled while inside.
  for (ContactLog* log : {run.gateLog, log2}) {
    const std::string phases = log->Phases();
    EXPECT_EQ(std::count(phases.begin(), phases.end(), '+'),
              std::count(phases.begin(), phases.end(), '-'));
    for (const auto& e : log->entries) {
      // The comparison adds 1 when true and 0 when false, so these lines count enters per
      // collider.
      fromOwn += e.other == own && e.phase == '+';
      fromModel += e.other == modelCollider && e.phase == '+';
    }
  }
  EXPECT_EQ(fromOwn, 1);
  EXPECT_EQ(fromModel, 2);  // the model's collider carries on through both gates
  // Each contact a gate saw must also have reached the character, whichever of its two colliders
  // made it.
  EXPECT_EQ(run.characterLog->entries.size(), run.gateLog->entries.size() + log2->entries.size());
}

TEST(PhysicsComponents, DestroyingEitherSideInsideAHandlerIsSafe) {
  // The gate's handler destroys the character at once, or the character's destroys the gate.
  for (bool gateDestroysCharacter : {false, true}) {
    Stage s;
    TrackRun run(s);
    run.character->AddComponent<BoxCollider>();
    bool gone = false;
    // The survivor is the side whose handler does the destroying, so its log can still be read
    // afterwards.
    ContactLog* survivor = gateDestroysCharacter ? run.gateLog : run.characterLog;
    survivor->onEnter = [&](Collider& other) {
      // The handler receives the other side's collider, so its owner is the object to remove.
      // DestroyImmediate does not wait for the flush: the object goes while the step is still
      // delivering contacts.
      s.scene.DestroyImmediate(&other.Owner());
      gone = true;
    };
    // Written out instead of calling RunThrough, which would go on moving the character through a
    // pointer that is no longer valid once the gate has destroyed it.
    for (float z = -3.f; z <= 3.f; z += 0.3f) {
      const bool characterGone = gone && gateDestroysCharacter;
      if (!characterGone) run.character->GetTransform().SetPosition({0, 0.5f, z});
      s.Frame();
    }
    EXPECT_TRUE(gone);
    EXPECT_EQ(survivor->Phases(), "+");  // the other side is gone: no exit, nothing stale
    // The pair was overlapping when one side vanished; it must be dropped from the physics world
    // too, or it would hold a collider that no longer exists.
    EXPECT_EQ(s.physics.World().ActiveTriggerPairs(), 0u);
  }
}

TEST(PhysicsComponents, OverlapSphereFiltersByLayer) {
  Stage s;
  LayerMask::LoadFile(std::string(RW_SOURCE_DIR) + "/content/layers.json");
  const int player = LayerMask::NameToLayer("Player");
  const int door = LayerMask::NameToLayer("Door");
  // An unknown name gives -1, which cannot be used as a layer below, so the test stops here if the
  // content file lacks one.
  ASSERT_GE(player, 0);
  ASSERT_GE(door, 0);
  SceneObject* a = s.Object("A", {1, 0, 0});
  a->SetLayer(player);
  auto* ca = a->AddComponent<SphereCollider>();
  SceneObject* b = s.Object("B", {-1, 0, 0});
  b->SetLayer(door);
  auto* cb = b->AddComponent<BoxCollider>();
  cb->isTrigger = true;
  // On the Player layer but 9 away, so it shows that a matching mask does not override the radius
  // of 2.
  SceneObject* far = s.Object("Far", {9, 0, 0});
  far->SetLayer(player);
  far->AddComponent<SphereCollider>();

  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2.f, LayerMask::GetMask({"Player"})),
            std::vector<Collider*>{ca});
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2.f, LayerMask::GetMask({"Door"})),
            std::vector<Collider*>{cb});
  // Without a mask both layers count, and triggers are included as well: the sphere and the
  // trigger box.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2.f).size(), 2u);
  // A static switch. With it off, the trigger box drops out and only the solid sphere remains; it
  // is turned back on below so that later queries see triggers.
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2.f), std::vector<Collider*>{ca});
  Physics::SetQueriesHitTriggers(true);
  // Moved this frame: queries see the new place before any step.
  b->GetTransform().SetPosition({30, 0, 0});
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2.f), std::vector<Collider*>{ca});
  // The layer table is static too, so the names from the file are removed for the tests that
  // follow.
  LayerMask::ResetToDefaults();
}

TEST(PhysicsComponents, ExplosionPushesBodiesApartAndWritesTransformsBack) {
  Stage s;
  // With gravity off, any movement comes from the explosion alone. This has to follow the Stage,
  // whose constructor sets normal gravity.
  Physics::SetGravity({0, 0, 0});
  auto debris = [&](const char* name, glm::vec3 at) {
    SceneObject* o = s.Object(name, at);
    o->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    return o->AddComponent<Rigidbody>();
  };
  // The distances 1, 3 and 7 from the centre, against a radius of 5, give a strong push, a weaker
  // one and none.
  Rigidbody* nearer = debris("Near", {-1, 0, 0});
  Rigidbody* farther = debris("Far", {3, 0, 0});
  Rigidbody* outside = debris("Outside", {0, 0, 7});
  s.Frame();
  // As an explosion effect does: every body of the overlapped colliders, once per collider.
  for (Collider* c : Physics::OverlapSphere({0, 0, 0}, 5.f))
    if (Rigidbody* rb = c->AttachedRigidbody()) rb->AddExplosionForce(700.f, {0, 0, 0}, 5.f, 0.f);
  // Twenty frames are a third of a second, enough for the difference in speed to show in the
  // transforms.
  for (int i = 0; i < 20; ++i) s.Frame();
  const glm::vec3 pn = nearer->GetTransform().Position();
  const glm::vec3 pf = farther->GetTransform().Position();
  EXPECT_LT(pn.x, -1.5f);
  EXPECT_GT(pf.x, 3.f);
  // Compares distances travelled, not positions. If the farther body moved 2, to x = 5, the nearer
  // one must have moved more than 3, past x = -4.
  EXPECT_GT(-1.f - pn.x, (pf.x - 3.f) * 1.5f);  // the nearer one flew farther
  // Exact equality, since a body that was not pushed must not drift at all.
  EXPECT_EQ(outside->GetTransform().Position(), glm::vec3(0, 0, 7));
  EXPECT_EQ(outside->Velocity(), glm::vec3(0));
}

TEST(PhysicsComponents, DynamicBodiesFallAndTeleportWithTheirTransform) {
  Stage s;
  SceneObject* ground = s.Object("Ground", {0, -0.5f, 0});
  // The ground has a collider but no Rigidbody, so it stays put. Its top is at -0.5 + 1/2 = 0.
  ground->AddComponent<BoxCollider>()->size = {20, 1, 20};
  SceneObject* box = s.Object("Box", {0, 3, 0});
  box->AddComponent<BoxCollider>();
  auto* rb = box->AddComponent<Rigidbody>();
  // Two seconds: the 2.5 fall takes about 0.7, and the rest lets the box settle with its centre
  // half its height above the ground.
  for (int i = 0; i < 120; ++i) s.Frame();
  EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.05f);
  // Moving the transform by hand puts the body there; it falls again from the new place.
  box->GetTransform().SetPosition({5, 6, 0});
  s.Frame();
  EXPECT_NEAR(box->GetTransform().Position().x, 5.f, 1e-3f);
  // One frame of gravity lowers the box by only a few millimetres, so it must still be close to 6.
  // A lower value would mean the old body position had been written over the new one.
  EXPECT_GT(box->GetTransform().Position().y, 5.9f);
  // Kinematic: it stays where its transform puts it.
  rb->isKinematic = true;
  for (int i = 0; i < 30; ++i) s.Frame();
  // Half a second of free fall would drop it about 1.2, to below 4.8, so staying above 5.5 shows
  // that gravity no longer acts on it.
  EXPECT_GT(box->GetTransform().Position().y, 5.5f);
}

TEST(PhysicsComponents, JointHoldsABoneToItsParentUntilABodyGoes) {
  Stage s;
  SceneObject* hip = s.Object("Hip", {0, 5, 0});
  auto* hipBody = hip->AddComponent<Rigidbody>();
  // The hip has to stay where it is, or both bodies would fall together and the leg would not
  // swing.
  hipBody->isKinematic = true;
  SceneObject* leg = s.Object("Leg", {1, 5, 0});
  leg->AddComponent<SphereCollider>()->radius = 0.2f;
  leg->AddComponent<Rigidbody>();
  auto* joint = leg->AddComponent<Joint>();
  joint->type = Joint::Type::Hinge;
  joint->connectedBody = hipBody;
  // The anchor is relative to the leg: 1 - 1 = 0 in x, which is the hip's position. With the axis
  // along z the leg swings in the xy plane on a circle of radius 1.
  joint->anchor = {-1, 0, 0};  // at the hip
  joint->axis = {0, 0, 1};
  joint->lowLimit = -170.f;
  joint->highLimit = 170.f;
  float lowest = 5.f;
  for (int i = 0; i < 60; ++i) {
    s.Frame();
    const glm::vec3 p = leg->GetTransform().Position();
    // The leg may be on its way up again when the loop ends, so the lowest point is kept rather
    // than the last one.
    lowest = std::min(lowest, p.y);
    EXPECT_NEAR(glm::length(p - glm::vec3(0, 5, 0)), 1.f, 0.05f);
  }
  EXPECT_TRUE(joint->Connected());
  EXPECT_LT(lowest, 4.5f);
  // The hip's body goes: the joint goes with it and the leg falls free.
  s.scene.Destroy(hipBody);
  // Destroy is deferred, so this frame still steps with the joint in place and the flush after it
  // removes the body. Only the body component goes; the hip object stays.
  s.Frame();
  EXPECT_FALSE(joint->Connected());
  const float released = leg->GetTransform().Position().y;
  for (int i = 0; i < 60; ++i) s.Frame();
  // While held, the leg could sink no lower than y = 4, at most 1 below its start, so a further
  // drop of more than 2 is possible only once it is free.
  EXPECT_LT(leg->GetTransform().Position().y, released - 2.f);
}

TEST(PhysicsComponents, AuthoredFieldsLoadAndBadOnesNameThePointer) {
  LoadContext ctx{"content/scenes/level_01.json", nullptr, nullptr};
  // The components are read without an object or scene behind them, so this tests the fields
  // alone.
  CapsuleCollider capsule;
  ReadRecord(nlohmann::json::parse(R"({"center":[0,1,0],"radius":0.3,"height":1.5,"direction":2,
                                       "isTrigger":true})"),
             capsule, "/objects/3/components/0", ctx, {"type"});
  EXPECT_EQ(capsule.center, glm::vec3(0, 1, 0));
  EXPECT_EQ(capsule.direction, 2);
  EXPECT_TRUE(capsule.isTrigger);
  Rigidbody body;
  ReadRecord(nlohmann::json::parse(R"({"mass":2,"isKinematic":true,
                                       "collisionDetectionMode":"ContinuousSpeculative"})"),
             body, "/objects/3/components/1", ctx, {"type"});
  EXPECT_EQ(body.CollisionDetecionMode(), CollisionDetectionMode::ContinuousSpeculative);
  EXPECT_TRUE(body.isKinematic);

  struct Case {
    const char* json;
    const char* pointer;
  };
  // The three kinds of error: a value out of range (direction 2 was accepted above, 3 is not), a
  // wrong type and an unknown field. The pointer is the given prefix "/c" plus the field's name.
  const Case cases[] = {
      {R"({"direction": 3})", "/c/direction"},
      {R"({"radius": "big"})", "/c/radius"},
      {R"({"size": [1, 2, 3]})", "/c/size"},  // a capsule has no size
  };
  for (const Case& c : cases) {
    CapsuleCollider bad;
    try {
      ReadRecord(nlohmann::json::parse(c.json), bad, "/c", ctx, {"type"});
      ADD_FAILURE() << c.json;
    } catch (const ContentError& e) {
      EXPECT_EQ(e.Pointer(), c.pointer);
    }
  }
  Rigidbody badBody;
  // Zero is a valid number but not a valid mass, so it is refused when read.
  EXPECT_THROW(ReadRecord(nlohmann::json::parse(R"({"mass": 0})"), badBody, "/b", ctx),
               ContentError);
  // Modes are authored by name, and a name that is not in the list is an error, not a silent
  // default.
  EXPECT_THROW(ReadRecord(nlohmann::json::parse(R"({"collisionDetectionMode": "Sometimes"})"),
                          badBody, "/b", ctx),
               ContentError);
}

TEST(LayerMasks, NamesMasksAndAuthoringErrors) {
  LayerMask::LoadFile(std::string(RW_SOURCE_DIR) + "/content/layers.json");
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  const int player = LayerMask::NameToLayer("Player");
  EXPECT_EQ(LayerMask::LayerToName(player), "Player");
  EXPECT_EQ(LayerMask::NameToLayer("Nothing"), -1);
  // An unknown name adds no bit. Its -1 must not be used as a shift, so the mask is the same as
  // for Player alone.
  EXPECT_EQ(LayerMask::GetMask({"Player", "Nothing"}).value, 1u << player);
  EXPECT_TRUE(LayerMask::GetMask({"Player"}).Includes(player));
  EXPECT_FALSE(LayerMask::GetMask({"Player"}).Includes(0));
  // Tags come from the same file as the layers.
  EXPECT_TRUE(Tags::IsDefined("Door"));
  EXPECT_EQ(Content::LayerFromName("Player"), player);  // object files read the same names

  struct Case {
    const char* json;
    const char* pointer;
  };
  // Layers are bits in a mask, so 32 is one past the last usable index, 31. For duplicates the
  // second entry is blamed: Low takes 3 first and Up is the error, and likewise the second "Door".
  const Case cases[] = {
      {R"({"layers": {"Sky": 32}})", "/layers/Sky"},
      {R"({"layers": {"Low": 3, "Up": 3}})", "/layers/Up"},  // keys are read in name order
      {R"({"layers": {"Sky": "3"}})", "/layers/Sky"},
      {R"({"layers": [1, 2]})", "/layers"},
      {R"({"tags": ["Door", "Door"]})", "/tags/1"},
      {R"({"tag": []})", "/tag"},
  };
  for (const Case& c : cases) {
    try {
      LayerMask::Load(nlohmann::json::parse(c.json), "content/layers.json");
      ADD_FAILURE() << c.json;
    } catch (const ContentError& e) {
      EXPECT_EQ(e.Pointer(), c.pointer) << c.json;
    }
    // A refused load must leave the earlier table whole, even when, as with Low and Up, some
    // entries were valid before the bad one.
    EXPECT_EQ(LayerMask::NameToLayer("Player"), player);  // nothing changed
  }
  LayerMask::ResetToDefaults();
  // Player comes from the content file and is not among the defaults, so -1 shows that the reset
  // took effect.
  EXPECT_EQ(LayerMask::NameToLayer("Player"), -1);
}

}  // namespace
}  // namespace rw
