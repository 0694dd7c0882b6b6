// Keyframe curve evaluation, wrapping and JSON loading.
#include "engine/anim/AnimationCurve.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/Fields.h"

namespace rw {
namespace {

using Wrap = AnimationCurve::WrapMode;

// Rises from 0 to 4 over two seconds, leaving the first key with slope 1 and arriving flat.
AnimationCurve Rise() {
  // Each key lists time, value, incoming tangent and outgoing tangent.
  return AnimationCurve({{0.0f, 0.0f, 0.0f, 1.0f}, {2.0f, 4.0f, 0.0f, 0.0f}});
}

TEST(AnimationCurve, HitsEveryKeyExactly) {
  // The uneven, nonzero tangents show that slopes shape only the space between keys, not the
  // values at them.
  AnimationCurve c(
      {{0.0f, 1.0f, 0.0f, 3.0f}, {0.5f, -2.0f, 7.0f, -1.0f}, {1.0f, 5.0f, 2.0f, 0.0f}});
  for (const Keyframe& k : c.Keys()) EXPECT_FLOAT_EQ(c.Evaluate(k.time), k.value) << k.time;
}

TEST(AnimationCurve, BetweenKeysFollowsTheHermiteBasis) {
  // By hand: dt = 2, s = 0.5 -> h10 = 0.125, h01 = 0.5: 0.125*2*1 + 0.5*4 = 2.25.
  // s = 0.25 -> h10 = 0.140625, h01 = 0.15625: 0.140625*2*1 + 0.15625*4 = 0.90625.
  // s = 0.75 -> h10 = 0.046875, h01 = 0.84375: 0.046875*2*1 + 0.84375*4 = 3.46875.
  AnimationCurve c = Rise();
  // The first key's value and the last key's incoming tangent are both 0, so only the h10 and h01
  // terms remain in the sums above.
  EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 2.25f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.90625f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 3.46875f);
}

TEST(AnimationCurve, LinearAndEaseHelpersShapeTheSegment) {
  AnimationCurve line = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 10.0f);
  EXPECT_NEAR(line.Evaluate(0.3f), 3.0f, 1e-5f);
  AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
  // At s = 0.25 this is 3 * 0.0625 - 2 * 0.015625 = 0.15625.
  EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);  // smoothstep 3s^2 - 2s^3
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(AnimationCurve::Constant(0.0f, 1.0f, 7.0f).Evaluate(0.6f), 7.0f);
}

TEST(AnimationCurve, OutsideTheKeysHoldsOrWrapsAsAuthored) {
  struct Case {
    Wrap pre, post;
    float time, expected;
  };
  // A straight line 0 -> 10 over [0, 1], so wrapped times read off directly.
  const Case cases[] = {
      {Wrap::Clamp, Wrap::Clamp, -3.0f, 0.0f},
      {Wrap::Clamp, Wrap::Clamp, 5.0f, 10.0f},
      {Wrap::Clamp, Wrap::Loop, 1.25f, 2.5f},
      {Wrap::Clamp, Wrap::Loop, 3.5f, 5.0f},
      {Wrap::Clamp, Wrap::Loop, -0.25f, 0.0f},
      {Wrap::Loop, Wrap::Clamp, -0.25f, 7.5f},
      {Wrap::Loop, Wrap::Clamp, 1.25f, 10.0f},
      {Wrap::Clamp, Wrap::PingPong, 1.25f, 7.5f},
      {Wrap::Clamp, Wrap::PingPong, 2.25f, 2.5f},
      {Wrap::PingPong, Wrap::Clamp, -0.25f, 2.5f},
      {Wrap::Clamp, Wrap::Loop, std::numeric_limits<float>::infinity(), 10.0f},
  };
  for (const Case& c : cases) {
    AnimationCurve curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 10.0f);
    // The two modes are independent, so -0.25 clamps to 0 even when the far side loops. With Loop,
    // 3.5 becomes 0.5 and reads 5, and -0.25 becomes 0.75 and reads 7.5. PingPong mirrors odd
    // passes: 1.25 becomes 0.75, while 2.25 is back to 0.25. Infinity has no position in a cycle
    // and must give the last value.
    curve.SetPreWrapMode(c.pre);
    curve.SetPostWrapMode(c.post);
    EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-4f)
        << WrapModeName(c.pre) << "/" << WrapModeName(c.post) << " at " << c.time;
  }
}

TEST(AnimationCurve, DegenerateCurvesStayFinite) {
  // A curve without keys evaluates to 0.
  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
  AnimationCurve one({{0.3f, 4.0f, 9.0f, 9.0f}});
  // With a single key there is no range to loop over, so its value holds on both sides and its
  // steep tangents have no effect.
  one.SetPostWrapMode(Wrap::Loop);
  EXPECT_EQ(one.Evaluate(-2.0f), 4.0f);
  EXPECT_EQ(one.Evaluate(8.0f), 4.0f);
  // Keys sharing one time: looping over a zero-length range must not divide by zero.
  AnimationCurve flat({{1.0f, 2.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 0.0f, 0.0f}});
  flat.SetPostWrapMode(Wrap::Loop);
  // Past two keys at the same time, the later one in the list supplies the value.
  EXPECT_EQ(flat.Evaluate(5.0f), 3.0f);
  EXPECT_EQ(Rise().Evaluate(std::nanf("")), 0.0f);
}

TEST(AnimationCurve, InfiniteTangentHoldsTheSegmentAsAStep) {
  const float inf = std::numeric_limits<float>::infinity();
  // An infinite slope put through the Hermite sum would give infinity or NaN, so the segment holds
  // its left value until the next key's time is reached.
  AnimationCurve step({{0.0f, 1.0f, 0.0f, inf}, {1.0f, 5.0f, 0.0f, 0.0f}});
  EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
  EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, KeysAreKeptInTimeOrder) {
  AnimationCurve c({{1.0f, 10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
  EXPECT_EQ(c.Keys().front().time, 0.0f);
  // AddKey returns the index where the key landed: 0.5 goes between the keys at 0 and 1, and 2.0
  // then goes last of four.
  EXPECT_EQ(c.AddKey({0.5f, 3.0f, 0.0f, 0.0f}), 1);
  EXPECT_EQ(c.AddKey({2.0f, 1.0f, 0.0f, 0.0f}), 3);
  EXPECT_EQ(c.Evaluate(0.5f), 3.0f);
}

TEST(AnimationCurveJson, ReadsTheAuthoredFormAndRoundTrips) {
  // The keys are listed backwards and the later one omits its tangents, so this covers sorting and
  // the flat default together; the 2.25 below depends on both.
  auto j = nlohmann::json::parse(R"({"keys":[{"t":2,"v":4},{"t":0,"v":0,"in":0,"out":1}],
                                     "postWrap":"pingPong"})");
  AnimationCurve c = j.get<AnimationCurve>();
  ASSERT_EQ(c.Length(), 2);
  EXPECT_EQ(c.Keys()[0], (Keyframe{0.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(c.PreWrapMode(), Wrap::Clamp);
  EXPECT_EQ(c.PostWrapMode(), Wrap::PingPong);
  EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 2.25f);

  c.AddKey({3.0f, 1.0f, std::numeric_limits<float>::infinity(), 0.0f});
  nlohmann::json out = c;
  // JSON has no number for infinity, so the tangent is written as a string and must read back as
  // infinity.
  EXPECT_EQ(out["keys"][2]["in"], "inf");
  EXPECT_EQ(nlohmann::json::parse(out.dump()).get<AnimationCurve>(), c);
}

TEST(AnimationCurveJson, BadInputNamesThePlaceAndKeepsTheOldCurve) {
  struct Case {
    const char* text;
    const char* pointer;
  };
  // Pointers follow JSON Pointer rules: an empty one means the whole value, and a slash inside a
  // key is written ~1. 1e300 is a valid JSON number but exceeds the float range of about 3.4e38.
  const Case cases[] = {
      {R"([1, 2])", ""},
      {R"({"keys": {"t": 0}})", "/keys"},
      {R"({"keys": [{"t": 0, "v": 1}, {"t": "soon", "v": 2}]})", "/keys/1/t"},
      {R"({"keys": [{"t": 0}]})", "/keys/0/v"},
      {R"({"keys": [{"t": 0, "v": 1, "tangent": 2}]})", "/keys/0/tangent"},
      {R"({"keys": [{"t": 0, "v": 1, "out": "steep"}]})", "/keys/0/out"},
      {R"({"keys": [{"t": 0, "v": 1e300}]})", "/keys/0/v"},
      {R"({"keys": [], "postWrap": "bounce"})", "/postWrap"},
      {R"({"keys": [], "a/b": 1})", "/a~1b"},
  };
  for (const Case& c : cases) {
    AnimationCurve curve = Rise();
    try {
      // Called directly on an existing curve, so the check after the catch can prove that a failed
      // read changes nothing.
      from_json(nlohmann::json::parse(c.text), curve);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const AnimationCurveError& e) {
      EXPECT_EQ(e.Pointer(), c.pointer) << c.text << " -> " << e.what();
      EXPECT_NE(std::string(e.what()).find(": "), std::string::npos);
    }
    EXPECT_EQ(curve, Rise()) << c.text;
  }
}

// A curve as a component field: the content layer reads it through its JSON form and reports
// faults at the curve's place in the file.
struct CurveHolder {
  AnimationCurve curve;
  // The JSON below leaves this field out, so a record may omit it.
  float duration = 1.0f;
  void Reflect(Fields& f) {
    f("curve", curve);
    f("duration", duration);
  }
};

TEST(AnimationCurveJson, LoadsAsAnAuthoredField) {
  LoadContext ctx;
  // The context supplies the file name that the error reports further down.
  ctx.file = "content/fx.json";
  CurveHolder holder;
  ReadRecord(nlohmann::json::parse(R"({"curve": {"keys": [{"t": 0, "v": 0, "out": 1},
                                                          {"t": 2, "v": 4}]}})"),
             holder, "/objects/0/components/1", ctx);
  EXPECT_FLOAT_EQ(holder.curve.Evaluate(1.0f), 2.25f);

  try {
    ReadRecord(nlohmann::json::parse(R"({"curve": {"keys": [{"t": 0, "v": 0}, {"t": "x"}]}})"),
               holder, "/objects/0/components/1", ctx);
    ADD_FAILURE() << "accepted a bad key";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.File(), "content/fx.json");
    // The error's pointer stops at the field in the scene file, while the position inside the
    // curve appears in the message text.
    EXPECT_EQ(e.Pointer(), "/objects/0/components/1/curve");
    EXPECT_NE(e.Message().find("/keys/1/t"), std::string::npos) << e.what();
  }
  // Still the value from the first load: the failed read left the holder's curve as it was.
  EXPECT_FLOAT_EQ(holder.curve.Evaluate(1.0f), 2.25f);
}

}  // namespace
}  // namespace rw
