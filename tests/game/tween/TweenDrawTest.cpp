// Fades, tints and shader-property tweens: targets, start states, snaps and completion order.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenColor.h"
#include "game/tween/TweenMPB.h"
#include "tests/game/tween/TweenFixture.h"

namespace rw::game {
namespace {

using SST = Tweenable::StartStateType;

// Checks the tweens that write to drawables: which component receives the value, what is shown at
// the start, and in which order the completion steps happen. Make builds an object with a tween
// and the listed drawables, setup fills in the fields first, and the start state is applied in the
// first frame. Tests therefore run one frame before giving a command, unless they test a command
// that comes earlier. Log and Watch feed a shared list that shows the order of events across
// components.
void ExpectColor(const Color& a, const Color& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.r, b.r, eps);
  EXPECT_NEAR(a.g, b.g, eps);
  EXPECT_NEAR(a.b, b.b, eps);
  EXPECT_NEAR(a.a, b.a, eps);
}

using TweenDraw = TweenFixture;

TEST_F(TweenDraw, AlphaStartStatesNoneInOut) {
  struct Case {
    const char* name;
    SST start;
    bool expectedState;
    float expectedAlpha;
  };
  // The image shows 0.7 and the authored state is in.
  const Case cases[] = {
      {"None keeps the authored state and the drawable", SST::None, true, 0.7f},
      {"In", SST::In, true, 1.0f},
      {"Out", SST::Out, false, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* a = Make<TweenAlpha, UIImage>([&](TweenAlpha& t) {
      Get<UIImage>(&t)->SetAlpha(0.7f);
      t.startState = c.start;
      t.state = true;
    });
    EXPECT_FLOAT_EQ(Get<UIImage>(a)->Alpha(), 0.7f) << "nothing happens on creation";
    Frames(1);
    EXPECT_EQ(a->State(), c.expectedState);
    // With None the state is in, yet the image keeps its 0.7: the authored state alone writes
    // nothing.
    EXPECT_FLOAT_EQ(Get<UIImage>(a)->Alpha(), c.expectedAlpha);
  }
}

TEST_F(TweenDraw, AlphaWithoutStartStateTweensFromZeroButInSnapsToOutFirst) {
  for (bool useIn : {false, true}) {
    SCOPED_TRACE(useIn ? "In()" : "State = true");
    auto* a = Make<TweenAlpha, SpriteRenderer>([](TweenAlpha& t) {
      Get<SpriteRenderer>(&t)->SetAlpha(0.9f);
      t.valueOut = 0.2f;
      t.easeIn = kLinear;
    });
    Frames(1);
    if (useIn)
      a->In();
    else
      a->SetState(true);
    Frames(5);  // half of timeIn
    // In() snaps to the out value, and half way from 0.2 to 1 is 0.6. A bare state write starts
    // from the tween's own 0 and reaches 0.5. Neither starts from the 0.9 on show.
    EXPECT_NEAR(Get<SpriteRenderer>(a)->Alpha(), useIn ? 0.6f : 0.5f, 1e-3f);
  }
}

TEST_F(TweenDraw, AlphaWritesOnlyTheFirstTargetPresentInItsOrder) {
  auto* both =
      Make<TweenAlpha, UIImage, CanvasGroup>([](TweenAlpha& t) { t.startState = SST::Out; });
  Frames(1);
  EXPECT_FLOAT_EQ(Get<CanvasGroup>(both)->Alpha(), 0.0f);
  EXPECT_FLOAT_EQ(Get<UIImage>(both)->Alpha(), 1.0f) << "the group wins over the image";

  // The drawables are listed in a different order from the expected priority, so the order of
  // adding cannot explain the result.
  auto* sprite = Make<TweenAlpha, TextMesh, UIText, SpriteRenderer>();
  sprite->SetValue(0.25f);
  EXPECT_FLOAT_EQ(Get<SpriteRenderer>(sprite)->Alpha(), 0.25f);
  EXPECT_FLOAT_EQ(Get<UIText>(sprite)->Alpha(), 1.0f);

  // Red, green and blue stay; once the sprite is gone the interface text is next, then the world
  // text.
  Get<UIText>(sprite)->SetColor({0.1f, 0.2f, 0.3f, 1});
  scene.Destroy(Get<SpriteRenderer>(sprite));
  // Destruction waits for the end of the frame, so one has to pass before the next write can look
  // for another target.
  Frames(1);
  sprite->SetValue(0.5f);
  ExpectColor(Get<UIText>(sprite)->GetColor(), {0.1f, 0.2f, 0.3f, 0.5f});
  scene.Destroy(Get<UIText>(sprite));
  Frames(1);
  sprite->SetValue(0.4f);
  EXPECT_FLOAT_EQ(Get<TextMesh>(sprite)->Alpha(), 0.4f);
}

TEST_F(TweenDraw, AlphaMultiplierScalesTheOriginCapturedOnCreation) {
  auto* a = Make<TweenAlpha, TextMesh>([](TweenAlpha& t) {
    Get<TextMesh>(&t)->SetAlpha(0.5f);
    t.multiplier = true;
  });
  Get<TextMesh>(a)->SetAlpha(0.8f);  // later changes do not move the origin
  a->In();
  Frames(11);
  // The origin of 0.5 times the in value of 1 gives 0.5; had the later 0.8 counted, the result
  // would be 0.8.
  EXPECT_FLOAT_EQ(Get<TextMesh>(a)->Alpha(), 0.5f);

  // Without a target the origin stays 0, so a target added later gets 0.
  auto* lonely = Make<TweenAlpha>([](TweenAlpha& t) { t.multiplier = true; });
  auto* late = lonely->Owner().AddComponent<UIImage>();
  lonely->SetValue(1.0f);
  EXPECT_FLOAT_EQ(late->Alpha(), 0.0f);
}

TEST_F(TweenDraw, InactiveObjectSnapsWithoutEventsUnlessActivationMakesItActive) {
  SceneObject* holder = scene.CreateObject("Holder");
  auto* a = Make<TweenAlpha, UIImage>([](TweenAlpha& t) { t.startState = SST::Out; },
                                      &holder->GetTransform());
  auto* c = Make<TweenColor, UIImage>([](TweenColor& t) { t.startState = SST::Out; },
                                      &holder->GetTransform());
  Log(a->onInComplete, "alpha in");
  Log(c->onInComplete, "color in");
  Frames(1);
  holder->SetActive(false);
  a->SetState(true);
  c->SetState(true);
  EXPECT_FLOAT_EQ(Get<UIImage>(a)->Alpha(), 1.0f);
  ExpectColor(Get<UIImage>(c)->GetColor(), c->valueIn);
  // The value was snapped into place, so there is no tween that could later raise a completion.
  EXPECT_FALSE(a->CurrentTween().IsActive());
  EXPECT_FALSE(c->CurrentTween().IsActive());

  // activeWhenIn turns the object on, but the parent keeps it inactive: still a snap.
  a->activeWhenIn = true;
  a->Owner().SetActive(false);
  a->SetState(false);
  a->SetState(true);
  EXPECT_TRUE(a->Owner().ActiveSelf());
  EXPECT_FALSE(a->CurrentTween().IsActive());
  // Longer than the default one-second tween, so any that had been started by mistake would have
  // logged its event by now.
  Frames(12);
  EXPECT_TRUE(log.empty());

  // With the parent active, activation makes the object active in the hierarchy: the tween runs.
  holder->SetActive(true);
  a->Owner().SetActive(false);
  a->SetState(false);  // snaps out
  a->SetState(true);
  EXPECT_TRUE(a->Owner().ActiveInHierarchy());
  // Activation happens before the check for an inactive object, so the same call that switches it
  // on also gets a real tween.
  EXPECT_TRUE(a->CurrentTween().IsActive());
  Frames(11);
  EXPECT_EQ(log, (std::vector<std::string>{"alpha in"}));
}

TEST_F(TweenDraw, AlphaAndColorHaveNoGuardAndRunTheOutCompletionAgain) {
  auto* a = Make<TweenAlpha, UIImage>([](TweenAlpha& t) { t.startState = SST::Out; });
  auto* c = Make<TweenColor, UIText>([](TweenColor& t) { t.startState = SST::Out; });
  Log(a->onOutComplete, "alpha out");
  Log(c->onOutComplete, "color out");
  Frames(1);
  // Both are already out, but a state write does not compare with the current state: it runs the
  // tween again and its completion with it.
  a->SetState(false);
  c->SetState(false);
  Frames(11);
  EXPECT_EQ(log, (std::vector<std::string>{"alpha out", "color out"}));
  a->Out();  // Out() keeps its own check: already out, nothing
  Frames(11);
  EXPECT_EQ(log.size(), 2u);
}

// With destroy and deactivate on out, the fade's listeners find the object already gone and off;
// the shader-property tween raises its event first.
TEST_F(TweenDraw, OutCompletionOrderOfAlphaAgainstMPB) {
  auto* a = Make<TweenAlpha, UIImage>([](TweenAlpha& t) {
    t.startState = SST::In;
    t.destroyWhenOut = t.disactiveWhenOut = true;
  });
  auto* m = Make<TweenMPB, MeshRenderer>([](TweenMPB& t) {
    t.startState = true;
    t.destroyWhenOut = t.disactiveWhenOut = true;
  });
  Frames(1);
  Watch(a->onOutComplete, a, "alpha");
  Watch(m->onOutComplete, m, "mpb");
  // Both objects are destroyed during the frames below, so they are watched through handles that
  // turn false.
  Ref<SceneObject> ao(&a->Owner()), mo(&m->Owner());
  a->Out();
  m->Out();
  Frames(11);
  // MPB's zero-length out tween ends on the first frame, the fade's after a second.
  EXPECT_EQ(log, (std::vector<std::string>{"mpb active state=out",
                                           "alpha inactive destroying state=out"}));
  EXPECT_FALSE(ao);
  EXPECT_FALSE(mo);
}

TEST_F(TweenDraw, AlphaTriggerOutWhenInCompleteWritesStateBeforeEachEvent) {
  auto* a = Make<TweenAlpha, UIImage>([](TweenAlpha& t) {
    t.timeIn = t.timeOut = 0;
    t.triggerOutWhenInComplete = true;
  });
  Watch(a->onInComplete, a, "in");
  Watch(a->onOutComplete, a, "out");
  Frames(1);
  a->In();
  // The first frame completes in and starts out, the second completes out. Zero-length tweens
  // still need a frame each.
  Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"in active state=in", "out active state=out"}));
  EXPECT_FLOAT_EQ(Get<UIImage>(a)->Alpha(), 0.0f);
}

TEST_F(TweenDraw, ColorTargetsChannelsAndSetValueIn) {
  auto* c = Make<TweenColor, UIImage, TextMesh, UIText>([](TweenColor& t) {
    t.valueOut = {0, 0, 0, 0};
    t.valueIn = {1, 0.5f, 0.2f, 1};
    t.easeIn = kLinear;
  });
  Frames(1);
  c->In();
  Frames(5);
  // Half way from zero to valueIn in every channel, alpha included. The interface text is written,
  // and the other two drawables on the object keep their white.
  ExpectColor(Get<UIText>(c)->GetColor(), {0.5f, 0.25f, 0.1f, 0.5f});
  ExpectColor(Get<TextMesh>(c)->GetColor(), Color::White());
  ExpectColor(Get<UIImage>(c)->GetColor(), Color::White());
  // Removed in the middle of the tween. The target is looked up again as the tween goes on, so the
  // world text receives the remaining values and ends at valueIn.
  scene.Destroy(Get<UIText>(c));
  Frames(6);
  ExpectColor(Get<TextMesh>(c)->GetColor(), c->valueIn);  // the world text is next

  // SetValueIn shows the in colour and leaves the state out; In() then snaps back first.
  auto* img = Make<TweenColor, UIImage>([](TweenColor& t) {
    t.startState = SST::Out;
    t.easeIn = kLinear;
  });
  Frames(1);
  img->SetValueIn();
  ExpectColor(Get<UIImage>(img)->GetColor(), img->valueIn);
  EXPECT_FALSE(img->State());
  img->In();
  ExpectColor(Get<UIImage>(img)->GetColor(), img->valueOut);
  Frames(5);
  // Half way between a default out value of 0.5 grey and white is 0.75.
  ExpectColor(Get<UIImage>(img)->GetColor(), {0.75f, 0.75f, 0.75f, 1});
  img->Switch();
  EXPECT_FALSE(img->State());
  ExpectColor(Get<UIImage>(img)->GetColor(), img->valueIn);  // Out() snaps to in first
}

TEST_F(TweenDraw, MPBWritesOneNamedPropertyAndKeepsOthersOverrides) {
  auto* f = Make<TweenMPB, MeshRenderer>([](TweenMPB& t) {
    PropertySet own;
    own.SetFloat("_Other", 3.0f);
    Get<MeshRenderer>(&t)->SetPropertyBlock(own);
    t.valueName = "_Glow";
    t.valueIn = {1, 2, 3, 4};
    t.timeIn = 1;
    t.easeIn = kLinear;
  });
  auto* r = Get<MeshRenderer>(f);
  Frames(1);
  EXPECT_FLOAT_EQ(r->PropertyBlock().GetFloat("_Glow", -1), 0.0f) << "start state: out";
  PropertySet later;
  // Reads the whole block, adds one value and sets it back, so the tween's own property stays in
  // it.
  r->GetPropertyBlock(later);
  later.SetFloat("_Late", 7.0f);  // set by someone else between steps
  r->SetPropertyBlock(later);
  f->In();
  Frames(5);
  const PropertySet& b = r->PropertyBlock();
  EXPECT_NEAR(b.GetFloat("_Glow", -1), 0.5f, 1e-3f) << "Float writes x only";
  EXPECT_FALSE(b.HasColor(ShaderProperty::ToID("_Glow")));
  EXPECT_FLOAT_EQ(b.GetFloat("_Other", -1), 3.0f);
  // The tween must start from the renderer's current block on every step. Writing back a copy kept
  // from the start would wipe out this value.
  EXPECT_FLOAT_EQ(b.GetFloat("_Late", -1), 7.0f);

  for (auto kind : {TweenMPB::ValueType::Color, TweenMPB::ValueType::Vector}) {
    auto* c = Make<TweenMPB, SpriteRenderer>([&](TweenMPB& t) {
      t.valueType = kind;
      t.valueName = "_Tint";
      t.valueIn = {0.2f, 0.4f, 0.6f, 0.8f};
      t.startState = true;
    });
    Frames(1);
    // Both kinds are stored as four components and read back through GetColor; the fallback of -1
    // would expose a missing write.
    const glm::vec4 got = Get<SpriteRenderer>(c)->PropertyBlock().GetColor("_Tint", glm::vec4(-1));
    EXPECT_EQ(got, c->valueIn);
  }
}

TEST_F(TweenDraw, MPBCommandBeforeTheFirstFrameCancelsTheStartStateAndActivatesEitherWay) {
  auto* m = Make<TweenMPB, MeshRenderer>([](TweenMPB& t) {
    t.valueName = "_Glow";
    t.valueIn = {5, 0, 0, 0};
    t.startState = true;
  });
  m->SetState(false);  // the current value: changes nothing, but still wins over startState
  Frames(1);
  EXPECT_FALSE(m->State());
  EXPECT_FALSE(Get<MeshRenderer>(m)->HasPropertyBlock()) << "nothing written yet";

  // activeWhenIn: any change activates; an unguarded repeat does not start a tween.
  m->activeWhenIn = true;
  m->ForceSetState(true);
  m->Owner().SetActive(false);
  // The direction is out, yet the object is switched on: for this component activeWhenIn applies
  // to a change either way.
  m->Out();
  EXPECT_TRUE(m->Owner().ActiveSelf());
  // The handle is kept to compare with the one after the repeated write; a new tween would make
  // them differ.
  const Tween out = m->CurrentTween();
  m->SetState(false);
  EXPECT_EQ(m->CurrentTween(), out) << "MPB guards a repeated state";
}

TEST_F(TweenDraw, MPBExternalTimeForOneDirectionAndTheTimeProperties) {
  auto* m = Make<TweenMPB, MeshRenderer>([](TweenMPB& t) {
    t.valueName = "_Glow";
    t.externalTimeIn = [] { return 2.5f; };
  });
  m->SetTimeIn(9);
  m->SetTimeOut(0.75f);
  // The property reads back 9, but the delegate decides the length of the tween below, which is
  // 2.5 s.
  EXPECT_FLOAT_EQ(m->TimeIn(), 9.0f);
  Frames(1);
  m->In();
  EXPECT_FLOAT_EQ(m->CurrentTween().Duration(), 2.5f);
  m->Out();
  // Only in has a delegate, so out uses the time set through SetTimeOut.
  EXPECT_FLOAT_EQ(m->CurrentTween().Duration(), 0.75f);
}

}  // namespace
}  // namespace rw::game
