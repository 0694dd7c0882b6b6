// Audio, light, outline, post-processing and particle tweens: values, skip flag, activation,
// time basis, delays and completion order.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/render/Light.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "game/tween/TweenAudioPitch.h"
#include "game/tween/TweenAudioVolume.h"
#include "game/tween/TweenIntensity.h"
#include "game/tween/TweenOutlineWidth.h"
#include "game/tween/TweenPPVWeight.h"
#include "game/tween/TweenParticleEmission.h"
#include "tests/game/tween/TweenFixture.h"

namespace rw::game {
namespace {

using TweenScalar = TweenFixture;

// No setup callback is given, so the values come from the components' defaults. One 0.1 s frame is
// enough to finish each in tween.
TEST_F(TweenScalar, AudioDefaultsGoFromOneToTwo) {
  auto* p = Make<TweenAudioPitch, AudioSource>();
  auto* v = Make<TweenAudioVolume, AudioSource>();
  Frames(1);
  EXPECT_FLOAT_EQ(Get<AudioSource>(p)->pitch, 1.0f);
  EXPECT_FLOAT_EQ(Get<AudioSource>(v)->volume, 1.0f);
  p->In();
  v->In();
  Frames(1);
  EXPECT_FLOAT_EQ(Get<AudioSource>(p)->pitch, 2.0f);
  EXPECT_FLOAT_EQ(Get<AudioSource>(v)->volume, 2.0f);
  EXPECT_FLOAT_EQ(Get<AudioSource>(p)->volume, 1.0f) << "pitch leaves the volume alone";
}

// With origin 1.2 and valueIn 0.5, multiplier gives 1.2 × 0.5 = 0.6 and relative gives 1.2 + 0.5 =
// 1.7. When both flags are set the sum is used, not the product.
TEST_F(TweenScalar, RelativeWinsOverMultiplier) {
  struct Case {
    const char* name;
    bool relative, multiplier;
    float expected;  // origin 1.2, valueIn 0.5
  };
  const Case cases[] = {
      {"plain", false, false, 0.5f},
      {"multiplier", false, true, 0.6f},
      {"relative", true, false, 1.7f},
      {"both: relative wins", true, true, 1.7f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Taking the shared base class lets one lambda configure the pitch and the volume tween alike.
    // It captures the loop's case by reference, which holds because Make calls it before
    // returning.
    auto setup = [&](ScalarTweenBase& t) {
      t.relative = c.relative;
      t.multiplier = c.multiplier;
      t.valueIn = 0.5f;
      t.valueOut = 0.0f;
    };
    auto* p = Make<TweenAudioPitch, AudioSource>([&](TweenAudioPitch& t) {
      // The source has to hold 1.2 before the object wakes, because this value is the origin that
      // the flags work from. Make adds the AudioSource before the tween, so Get already finds it
      // here.
      Get<AudioSource>(&t)->SetPitch(1.2f);
      setup(t);
    });
    auto* v = Make<TweenAudioVolume, AudioSource>([&](TweenAudioVolume& t) {
      Get<AudioSource>(&t)->SetVolume(1.2f);
      setup(t);
    });
    Frames(1);
    p->In();
    v->In();
    Frames(1);
    EXPECT_NEAR(Get<AudioSource>(p)->pitch, c.expected, 1e-5f);
    EXPECT_NEAR(Get<AudioSource>(v)->volume, c.expected, 1e-5f);
  }
  // The weight follows the same rule from its own origin.
  auto* w = Make<TweenPPVWeight, PostProcessVolume>([](TweenPPVWeight& t) {
    Get<PostProcessVolume>(&t)->SetWeight(0.5f);
    // Both flags are set again, so the in weight is 0.5 + 0.25 = 0.75. The product would have been
    // 0.125.
    t.relative = t.multiplier = true;
    t.valueIn = 0.25f;
    t.timeIn = 0;
  });
  Frames(1);
  EXPECT_FLOAT_EQ(Get<PostProcessVolume>(w)->Weight(), 0.5f) << "out: origin + 0";
  w->In();
  Frames(1);
  EXPECT_FLOAT_EQ(Get<PostProcessVolume>(w)->Weight(), 0.75f);
}

TEST_F(TweenScalar, EarlyCommandCancelsTheStartStateOnlyWhereTheSkipFlagExists) {
  // Pitch: a write of the current state before the first frame still wins.
  auto* p = Make<TweenAudioPitch, AudioSource>([](TweenAudioPitch& t) {
    Get<AudioSource>(&t)->SetPitch(1.5f);
    // The start state is applied in the first frame, not on waking, which leaves room for a
    // command in between.
    t.startState = true;
  });
  // The state is already out, so this changes nothing by itself, yet it cancels the pending start
  // state. Otherwise State() would be true after the frame.
  p->SetState(false);
  Frames(1);
  EXPECT_FALSE(p->State());
  EXPECT_FLOAT_EQ(Get<AudioSource>(p)->pitch, 1.5f);

  // Intensity and emission: the start state runs regardless, while the tween started earlier
  // keeps writing.
  auto* i = Make<TweenIntensity, Light>([](TweenIntensity& t) {
    Get<Light>(&t)->SetIntensity(3);
    t.valueOut = 0.5f;
    // Linear easing makes the value after a single step easy to predict.
    t.easeIn = t.easeOut = kLinear;
  });
  auto* e = Make<TweenParticleEmission, ParticleSystem>([](TweenParticleEmission& t) {
    Get<ParticleSystem>(&t)->SetRateOverTimeMultiplier(3);
    t.valueOut = 0.5f;
    t.easeIn = t.easeOut = kLinear;
  });
  // Going in first makes the out command below a real change of state. State() reports the new
  // state at once, before a frame has run.
  i->SetState(true);
  e->SetState(true);
  EXPECT_TRUE(i->State());
  i->SetState(false);
  e->SetState(false);
  Frames(1);  // start state: in, snapped to 1; the out tween then begins there and steps once
  EXPECT_TRUE(i->State());
  EXPECT_TRUE(e->State());
  // The out tween goes from 1 to 0.5 over its default 1 s. One 0.1 s frame covers a tenth of that,
  // so 1 - 0.1 × 0.5 = 0.95.
  EXPECT_NEAR(Get<Light>(i)->Intensity(), 0.95f, 1e-4f);
  EXPECT_NEAR(Get<ParticleSystem>(e)->RateOverTimeMultiplier(), 0.95f, 1e-4f);
  // Together with the frame above this makes 1.1 s, one frame more than the tween needs, so
  // summing 0.1 in floating point can't leave it unfinished.
  Frames(10);
  EXPECT_FALSE(i->State()) << "the out completion writes state";
  EXPECT_FLOAT_EQ(Get<Light>(i)->Intensity(), 0.5f);
}

TEST_F(TweenScalar, DefaultsOfIntensityAndEmissionApplyOneBeforeTheFirstFrame) {
  auto* i = Make<TweenIntensity, Light>([](TweenIntensity& t) { Get<Light>(&t)->SetIntensity(3); });
  auto* e = Make<TweenParticleEmission, ParticleSystem>();
  // Unlike the light, the emission rate is changed after the object woke. Both still end at 1,
  // since without relative or multiplier the first frame writes the in value whatever the target
  // held before.
  Get<ParticleSystem>(e)->SetRateOverTimeMultiplier(4);
  Frames(1);
  EXPECT_TRUE(i->State());
  EXPECT_FLOAT_EQ(Get<Light>(i)->Intensity(), 1.0f);
  EXPECT_FLOAT_EQ(Get<ParticleSystem>(e)->RateOverTimeMultiplier(), 1.0f);

  // multiplier: origin 2 × valueIn 0.5; SetValueOut shows the out end without changing state.
  auto* m = Make<TweenIntensity, Light>([](TweenIntensity& t) {
    Get<Light>(&t)->SetIntensity(2);
    t.multiplier = true;
    t.valueIn = 0.5f;
  });
  Frames(1);
  EXPECT_FLOAT_EQ(Get<Light>(m)->Intensity(), 1.0f);
  // The light is written inside the call, with no frame in between: origin 2 × the default
  // valueOut of 0 gives 0.
  m->SetValueOut();
  EXPECT_FLOAT_EQ(Get<Light>(m)->Intensity(), 0.0f);
  EXPECT_TRUE(m->State());
}

TEST_F(TweenScalar, ActivationOnEveryChangeOrOnlyOnIn) {
  auto* p = Make<TweenAudioPitch, AudioSource>([](TweenAudioPitch& t) {
    t.activeWhenIn = true;
    // Pitch needs this to be in before the out command. The light and the emission start in by
    // default.
    t.startState = true;
  });
  auto* i = Make<TweenIntensity, Light>([](TweenIntensity& t) { t.activeWhenIn = true; });
  auto* e = Make<TweenParticleEmission, ParticleSystem>(
      [](TweenParticleEmission& t) { t.activeWhenIn = true; });
  Frames(1);
  // The objects are switched off only after the first frame, so that the start states are already
  // applied and can't be mistaken for the effect of the commands below.
  for (Component* c : std::vector<Component*>{p, i, e}) c->Owner().SetActive(false);
  p->Out();
  i->Out();
  e->Out();
  // No frame runs between the commands and these checks, so activation has to happen inside the
  // command itself.
  EXPECT_TRUE(p->Owner().ActiveSelf());
  EXPECT_TRUE(i->Owner().ActiveSelf());
  EXPECT_FALSE(e->Owner().ActiveSelf()) << "emission activates on in only";
  e->In();
  EXPECT_TRUE(e->Owner().ActiveSelf());
}

TEST_F(TweenScalar, InactiveObjectStillTweens) {
  auto* v = Make<TweenAudioVolume, AudioSource>([](TweenAudioVolume& t) {
    t.timeIn = 1;
    t.easeIn = kLinear;
  });
  Log(v->onInComplete, "in");
  Frames(1);
  // The loop's tween system steps the tween, so switching off the owner must not pause it.
  v->Owner().SetActive(false);
  v->In();
  // Five frames of 0.1 s are half of timeIn, so the linear tween from 1 to 2 stands at 1.5.
  Frames(5);
  EXPECT_NEAR(Get<AudioSource>(v)->volume, 1.5f, 1e-3f);
  // The total is now 1.1 s, just past the end. Comparing the whole log also proves that the event
  // was raised exactly once.
  Frames(6);
  EXPECT_EQ(log, (std::vector<std::string>{"in"}));
}

TEST_F(TweenScalar, DelaysAndTimeBasisDifferByMember) {
  auto* p = Make<TweenAudioPitch, AudioSource>([](TweenAudioPitch& t) { t.delayIn = 0.5f; });
  auto* w = Make<TweenPPVWeight, PostProcessVolume>([](TweenPPVWeight& t) {
    t.delayIn = 0.5f;
    // With no duration the weight would reach its end in the first frame, so a delay that was
    // honoured would show up clearly.
    t.timeIn = 0;
  });
  auto* o = Make<TweenOutlineWidth, Outline>([](TweenOutlineWidth& t) { t.delayIn = 0.5f; });
  Frames(1);
  p->In();
  w->In();
  o->In();
  Frames(1);
  EXPECT_FLOAT_EQ(Get<AudioSource>(p)->pitch, 1.0f) << "pitch waits out its delay";
  EXPECT_FLOAT_EQ(Get<PostProcessVolume>(w)->Weight(), 1.0f) << "the weight does not";
  EXPECT_FLOAT_EQ(Get<Outline>(o)->OutlineWidth(), 1.0f) << "nor does the outline";
  // Six frames make 0.6 s, which is past the 0.5 s delay and leaves time for the short default
  // tween to finish.
  Frames(5);
  EXPECT_FLOAT_EQ(Get<AudioSource>(p)->pitch, 2.0f);

  // Pitch runs on real time by default; the outline always on scaled game time.
  auto* rp = Make<TweenAudioPitch, AudioSource>([](TweenAudioPitch& t) { t.timeIn = 0.5f; });
  auto* ro = Make<TweenOutlineWidth, Outline>([](TweenOutlineWidth& t) { t.timeIn = 0.5f; });
  Frames(1);
  // At scale 0 game time stands still while real time goes on, so six frames give the pitch 0.6 s
  // and the outline nothing. The scale isn't restored here because the fixture resets Time before
  // and after each test.
  Time::SetTimeScale(0);
  rp->In();
  ro->In();
  Frames(6);
  EXPECT_FLOAT_EQ(Get<AudioSource>(rp)->pitch, 2.0f);
  EXPECT_FLOAT_EQ(Get<Outline>(ro)->OutlineWidth(), 0.0f);
}

TEST_F(TweenScalar, OutlineEnablesOnEveryCommandAndDisablesOnlyWhenOutCompletes) {
  auto* t = Make<TweenOutlineWidth, Outline>([](TweenOutlineWidth& w) {
    w.timeOut = 1;
    w.startState = true;
  });
  Outline* outline = Get<Outline>(t);
  Frames(1);
  EXPECT_FLOAT_EQ(outline->OutlineWidth(), 1.0f);
  // Switched off by hand, so that the check after Out() can tell whether the command switched it
  // back on.
  outline->SetEnabled(false);
  t->Out();
  EXPECT_TRUE(outline->Enabled()) << "enabled by the out command too";
  Frames(5);
  EXPECT_TRUE(outline->Enabled()) << "still on while the out tween runs";
  // This brings the out tween to 1.1 s of its 1 s, so its completion has run and the outline is
  // off.
  Frames(6);
  EXPECT_FALSE(outline->Enabled());
  EXPECT_FLOAT_EQ(outline->OutlineWidth(), 0.0f);

  // An outline added after the component is found on first use.
  auto* late = Make<TweenOutlineWidth>();
  // The first frame passes with no Outline on the object, so the component has to cope with a
  // missing target and look for it again later.
  Frames(1);
  auto* added = late->Owner().AddComponent<Outline>();
  added->SetEnabled(false);
  late->In();
  EXPECT_TRUE(added->Enabled());
  Frames(1);
  EXPECT_FLOAT_EQ(added->OutlineWidth(), 1.0f);
}

TEST_F(TweenScalar, CompletionOrderPerMember) {
  // The outline starts its out tween before the in event: listeners see it already under way.
  auto* o = Make<TweenOutlineWidth, Outline>([](TweenOutlineWidth& t) {
    t.triggerOutWhenInComplete = true;
    // A long out tween is still running when the listener looks at it. A very short one might
    // already be over.
    t.timeOut = 1;
  });
  o->onInComplete.AddListener([this, o] {
    log.push_back(std::string("outline in, ") + (o->State() ? "state=in" : "state=out") +
                  (o->CurrentTween().IsActive() ? ", out running" : ""));
  });
  Frames(1);
  o->In();
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"outline in, state=out, out running"}));
  // Both halves of the test share the fixture's log, so the outline entry has to go before the
  // next exact comparison.
  log.clear();

  // Out with destroy and deactivate: audio raises its event first, the light and emission last.
  auto* p = Make<TweenAudioPitch, AudioSource>([](TweenAudioPitch& t) {
    t.startState = true;
    t.destroyWhenOut = t.disactiveWhenOut = true;
  });
  auto* i = Make<TweenIntensity, Light>([](TweenIntensity& t) {
    // The default out time of 1 s would outlast the single frame below, so the light and the
    // emission get none.
    t.timeOut = 0;
    t.destroyWhenOut = t.disactiveWhenOut = true;
  });
  auto* e = Make<TweenParticleEmission, ParticleSystem>([](TweenParticleEmission& t) {
    t.timeOut = 0;
    t.destroyWhenOut = t.disactiveWhenOut = true;
  });
  Frames(1);
  // Each listener records the object's flags at the moment of the event, which reveals whether
  // deactivation and the destroy request came before or after it.
  Watch(p->onOutComplete, p, "pitch");
  Watch(i->onOutComplete, i, "light");
  Watch(e->onOutComplete, e, "emission");
  p->Out();
  i->Out();
  e->Out();
  Frames(1);
  // The light and emission listeners still read their component after destruction was requested,
  // so the object outlives the request at least until the event is over. In all three the state is
  // already out when the event is raised.
  EXPECT_EQ(log, (std::vector<std::string>{"pitch active state=out",
                                           "light inactive destroying state=out",
                                           "emission inactive destroying state=out"}));
}

// Each component gets a callback for one direction and a plain time for the other, so a mix-up of
// the two would show as a wrong duration.
TEST_F(TweenScalar, ExternalTimeForOneDirectionOnly) {
  auto* v = Make<TweenAudioVolume, AudioSource>([](TweenAudioVolume& t) {
    t.externalTimeOut = [] { return 4.0f; };
    t.timeIn = 0.25f;
    t.startState = true;
  });
  auto* o = Make<TweenOutlineWidth, Outline>([](TweenOutlineWidth& t) {
    t.externalTimeIn = [] { return 1.5f; };
    t.timeOut = 0.5f;
  });
  Frames(1);
  v->Out();
  o->In();
  // The duration is fixed when the command starts the tween, so it can be read without running a
  // frame.
  EXPECT_FLOAT_EQ(v->CurrentTween().Duration(), 4.0f);
  EXPECT_FLOAT_EQ(o->CurrentTween().Duration(), 1.5f);
  v->In();
  o->Out();
  EXPECT_FLOAT_EQ(v->CurrentTween().Duration(), 0.25f);
  EXPECT_FLOAT_EQ(o->CurrentTween().Duration(), 0.5f);
  v->SetTimeOut(2);
  // The callback was set up to return 4, but TimeOut() reports the 2 just assigned.
  EXPECT_FLOAT_EQ(v->TimeOut(), 2.0f);
}

}  // namespace
}  // namespace rw::game
