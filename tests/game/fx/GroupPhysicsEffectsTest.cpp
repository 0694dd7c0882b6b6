// Effect groups, explosions and ragdolls in a scene run by the frame loop.
#include <gtest/gtest.h>

#include "engine/camera/ImpulseSource.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "game/fx/FXExplosion.h"
#include "game/fx/FXRagdoll.h"
#include "game/fx/FXUtils.h"
#include "game/fx/ObjectCopy.h"
#include "tests/game/fx/FxStage.h"

namespace rw::game {
namespace {

using test::ExpectVec;
using test::FxStage;

struct Group {
  FxStage& s;
  SceneObject* root;
  SceneObject* part;
  ParticleSystem* sparks;
  FXUtils* fx;
  explicit Group(FxStage& st, std::function<void(FXUtils&)> setup = {}) : s(st) {
    root = s.Object("Effect");
    part = s.Object("Glow", {}, root);
    sparks = s.Object("Sparks", {}, root)->AddComponent<ParticleSystem>();
    fx = s.Make<FXUtils>(root, [&](FXUtils& u) {
      u.sceneObjects = {Ref<SceneObject>(part)};
      u.particleSystems = {Ref<ParticleSystem>(sparks)};
      if (setup) setup(u);
    });
  }
};

TEST(FXUtils, SwitchingTouchesObjectsAndEmissionOnlyOnAChange) {
  FxStage s;
  Group g(s);
  // Nothing is applied at start: the authored state stands.
  g.part->SetActive(false);
  s.Frames(1);
  EXPECT_FALSE(g.part->ActiveSelf());
  g.fx->SetIsPlaying(true);  // already playing: nothing happens, even though the part is off
  EXPECT_FALSE(g.part->ActiveSelf());
  g.fx->SetIsPlaying(false);
  EXPECT_FALSE(g.sparks->EmissionEnabled());
  EXPECT_TRUE(g.sparks->IsPlaying());  // emission off does not stop the system
  g.fx->SetIsPlaying(true);
  EXPECT_TRUE(g.part->ActiveSelf());
  EXPECT_TRUE(g.sparks->EmissionEnabled());
  // Play once restarts a stopped emitter and leaves the switch alone.
  g.sparks->Stop();
  g.fx->PlayOnce();
  EXPECT_TRUE(g.sparks->IsPlaying());
  EXPECT_TRUE(g.fx->IsPlaying());
  // Absent entries are skipped.
  g.fx->sceneObjects.emplace_back();
  g.fx->particleSystems.emplace_back();
  g.fx->SetIsPlaying(false);
  g.fx->PlayOnce();
}

TEST(FXUtils, AutoDestroySwitchesOffThenRemovesTheObjectAfterItsDelay) {
  FxStage s;
  Group g(s, [](FXUtils& u) {
    u.enableAutoDestroy = true;
    u.autoDestroyTime = 2.0f;
    u.autoDestroyDelay = 0.5f;
  });
  Ref<SceneObject> root(g.root);
  s.Frames(15);  // 1.875 s
  EXPECT_TRUE(g.part->ActiveSelf());
  s.Frames(1);  // 2 s
  EXPECT_FALSE(g.part->ActiveSelf());
  EXPECT_FALSE(g.sparks->EmissionEnabled());
  EXPECT_FALSE(g.fx->enableAutoDestroy);
  s.Frames(3);
  EXPECT_TRUE(root);
  s.Frames(2);
  EXPECT_FALSE(root);
}

TEST(FXUtils, AutoEnableSwitchesOnOnceAndZeroTimesDisableTheTimers) {
  FxStage s;
  Group g(s, [](FXUtils& u) {
    u.isPlaying = false;
    u.enableAutoEnable = true;
    u.autoEnableTime = 0.5f;
  });
  g.part->SetActive(false);
  s.Frames(3);
  EXPECT_FALSE(g.fx->IsPlaying());
  s.Frames(1);
  EXPECT_TRUE(g.fx->IsPlaying());
  EXPECT_TRUE(g.part->ActiveSelf());
  EXPECT_FALSE(g.fx->enableAutoEnable);

  Group z(s, [](FXUtils& u) {
    u.enableAutoDestroy = true;
    u.enableAutoEnable = true;
  });
  Ref<SceneObject> root(z.root);
  s.Frames(8);
  EXPECT_TRUE(root);
  EXPECT_TRUE(z.fx->enableAutoDestroy);
}

Rigidbody* Debris(FxStage& s, const char* name, glm::vec3 at, int layer = 0) {
  SceneObject* o = s.Object(name, at);
  o->SetLayer(layer);
  o->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  return o->AddComponent<Rigidbody>();
}

TEST(FXExplosion, PushesBodiesInsideTheSphereOnTheMaskedLayers) {
  FxStage s;
  // Two bodies at the same distance on either side, one on an excluded layer, one too far.
  Rigidbody* left = Debris(s, "Left", {-2, 0, 0});
  Rigidbody* right = Debris(s, "Right", {2, 0, 0});
  Rigidbody* masked = Debris(s, "Masked", {0, 0, 2}, 5);
  Rigidbody* far = Debris(s, "Far", {0, 0, 9});
  SceneObject* bomb = s.Object("Bomb", {0, 0, -1});
  bomb->AddComponent<ImpulseSource>();
  auto* fx = s.Make<FXExplosion>(bomb, [](FXExplosion& e) {
    e.forceRange = {500, 500};
    e.upward = 0;
    e.offset = {0, 0, 1};  // the centre is the world origin
    e.layerMask = LayerMask(~(1u << 5));
  });
  s.Frames(1);
  ImpulseSource::ClearAll();
  EXPECT_EQ(fx->Explode(), 2);
  EXPECT_EQ(ImpulseSource::ActiveCount(Time::Now()), 1);
  s.Frames(3);
  const glm::vec3 vl = left->Velocity(), vr = right->Velocity();
  EXPECT_LT(vl.x, -0.1f);
  EXPECT_GT(vr.x, 0.1f);
  EXPECT_NEAR(-vl.x, vr.x, 1e-3f);  // the same force for both
  EXPECT_EQ(masked->Velocity(), glm::vec3(0));
  EXPECT_EQ(far->Velocity(), glm::vec3(0));
}

TEST(FXExplosion, UpwardLiftsAndOnStartExplodesOnce) {
  FxStage s;
  Rigidbody* side = Debris(s, "Side", {2, 0, 0});
  s.Make<FXExplosion>(s.Object("Bomb"), [](FXExplosion& e) {
    e.explodeOnStart = true;
    e.forceRange = {600, 600};
    e.upward = 1;
  });
  s.Frames(3);
  EXPECT_GT(side->Velocity().x, 0.1f);
  EXPECT_GT(side->Velocity().y, 0.1f);
}

struct Rig {
  SceneObject* root;
  SceneObject* hips;
  SceneObject* arm;
  SceneObject* hat;
  SceneObject* shield;
  Animator* animator;
  FXRagdoll* ragdoll;
  Rig(FxStage& s) {
    root = s.Object("Character");
    animator = root->AddComponent<Animator>();
    hips = s.Object("Hips", {0, 1, 0}, root);
    arm = s.Object("Arm", {0.5f, 1.5f, 0}, hips);
    SceneObject* hidden = s.Object("Hidden", {0, 2, 0}, hips);
    for (SceneObject* bone : {hips, arm, hidden}) {
      bone->AddComponent<SphereCollider>()->isTrigger = true;
      bone->AddComponent<Rigidbody>()->isKinematic = true;
    }
    arm->AddComponent<Joint>()->connectedBody.Reset(hips->GetComponent<Rigidbody>());
    hidden->SetActive(false);
    hat = s.Object("Hat", {0, 2.5f, 0}, root);
    hat->GetTransform().SetLocalScale({2, 2, 2});
    hat->AddComponent<BoxCollider>();
    hat->AddComponent<Rigidbody>()->isKinematic = true;
    hat->AddComponent<FXUtils>();
    shield = s.Object("Shield", {1, 1, 0}, root);
    shield->AddComponent<Rigidbody>()->isKinematic = true;
    ragdoll = s.Make<FXRagdoll>(root, [&](FXRagdoll& r) {
      r.rigRoot.Reset(&hips->GetTransform());
      r.detachableObjects = {Ref<SceneObject>(hat), Ref<SceneObject>(shield)};
    });
  }
  int CopiesNamed(FxStage& s, const std::string& name) const {
    int n = 0;
    for (SceneObject* r : s.scene.Roots()) n += r->Name() == name && !r->DestroyRequested();
    return n;
  }
};

TEST(FXRagdoll, FindsActiveBonesAndTogglesRagdollWithDetachedCopies) {
  FxStage s;
  Rig rig(s);
  rig.root->GetTransform().SetPosition({3, 0, 0});
  rig.ragdoll->FindObjects();
  ASSERT_EQ(rig.ragdoll->rigidbodies.size(), 2u);  // the inactive bone is left out
  EXPECT_EQ(rig.ragdoll->rigidbodies[0].Get(), rig.hips->GetComponent<Rigidbody>());
  EXPECT_EQ(rig.ragdoll->rigidbodies[1].Get(), rig.arm->GetComponent<Rigidbody>());
  EXPECT_EQ(rig.ragdoll->animator.Get(), rig.animator);

  rig.ragdoll->SetEnableRagdoll(true);
  for (auto& rb : rig.ragdoll->rigidbodies) {
    EXPECT_FALSE(rb->isKinematic);
    EXPECT_FALSE(rb->GetComponent<Collider>()->isTrigger);
  }
  EXPECT_FALSE(rig.animator->Enabled());
  EXPECT_FALSE(rig.hat->ActiveSelf());
  EXPECT_FALSE(rig.shield->ActiveSelf());
  ASSERT_EQ(rig.CopiesNamed(s, "Hat"), 1);
  SceneObject* copy = s.scene.Find("Hat");
  ASSERT_NE(copy, nullptr);
  ExpectVec(copy->GetTransform().Position(), {3, 2.5f, 0});
  ExpectVec(copy->GetTransform().LocalScale(), {2, 2, 2});
  EXPECT_FALSE(copy->GetComponent<Rigidbody>()->isKinematic);
  EXPECT_NE(copy->GetComponent<BoxCollider>(), nullptr);
  s.Frames(1);
  EXPECT_EQ(copy->GetComponent<FXUtils>(), nullptr);

  // A second time: the first source is already off, so nothing more is thrown off.
  rig.ragdoll->SetEnableRagdoll(true);
  EXPECT_EQ(rig.CopiesNamed(s, "Hat"), 1);
  EXPECT_EQ(rig.CopiesNamed(s, "Shield"), 1);

  rig.ragdoll->SetEnableRagdoll(false);
  EXPECT_TRUE(rig.hat->ActiveSelf());
  EXPECT_TRUE(rig.shield->ActiveSelf());
  EXPECT_TRUE(rig.animator->Enabled());
  EXPECT_TRUE(rig.ragdoll->rigidbodies[0]->isKinematic);
  EXPECT_TRUE(rig.ragdoll->rigidbodies[1]->GetComponent<Collider>()->isTrigger);
  EXPECT_EQ(rig.CopiesNamed(s, "Hat"), 1);  // the copies stay
}

TEST(FXRagdoll, AnInactiveFirstDetachableStopsTheLoop) {
  FxStage s;
  Rig rig(s);
  rig.hat->SetActive(false);
  rig.ragdoll->SetEnableRagdoll(true);
  EXPECT_EQ(rig.CopiesNamed(s, "Hat"), 0);
  EXPECT_EQ(rig.CopiesNamed(s, "Shield"), 0);
  EXPECT_TRUE(rig.shield->ActiveSelf());
}

TEST(FXRagdoll, PropertySettersReachEveryBone) {
  FxStage s;  // the frame loop's physics reads content/layers.json: "Ragdoll" is layer 11
  Rig rig(s);
  rig.ragdoll->FindObjects();
  rig.ragdoll->SetLayerName("Ragdoll");
  rig.ragdoll->SetCollisionDetecionMode(CollisionDetectionMode::Continuous);
  for (auto& rb : rig.ragdoll->rigidbodies) {
    EXPECT_EQ(rb->Owner().Layer(), 11);
    EXPECT_EQ(rb->CollisionDetecionMode(), CollisionDetectionMode::Continuous);
  }
  // An unknown name is kept as the property's value but moves no bone.
  rig.ragdoll->SetLayerName("Nowhere");
  EXPECT_EQ(rig.ragdoll->LayerName(), "Nowhere");
  EXPECT_EQ(rig.hips->Layer(), 11);

  // RemoveAll strips collider, joint and body at once; the list itself stays.
  rig.ragdoll->RemoveAll();
  EXPECT_EQ(rig.arm->GetComponent<Rigidbody>(), nullptr);
  EXPECT_EQ(rig.arm->GetComponent<Joint>(), nullptr);
  EXPECT_EQ(rig.arm->GetComponent<Collider>(), nullptr);
  EXPECT_EQ(rig.ragdoll->rigidbodies.size(), 2u);
  s.Frames(1);
  EXPECT_FALSE(rig.ragdoll->rigidbodies[0]);
}

}  // namespace
}  // namespace rw::game
