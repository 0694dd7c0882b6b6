// The tween components as content authors them: registered names, fields and event wiring.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Registry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UIImage.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenAudioPitch.h"
#include "game/tween/TweenAudioVolume.h"
#include "game/tween/TweenColor.h"
#include "game/tween/TweenIntensity.h"
#include "game/tween/TweenMPB.h"
#include "game/tween/TweenOutlineWidth.h"
#include "game/tween/TweenPPVWeight.h"
#include "game/tween/TweenParticleEmission.h"
#include "tests/game/tween/TweenFixture.h"

namespace rw::game {
namespace {

using json = nlohmann::json;
using TweenAuthoring = TweenFixture;

// Instantiates tween components from JSON, as authored content does, and checks that their fields,
// enum values and event calls arrive on the C++ side. One test loads valid content and then runs
// frames to see an authored completion event drive a second tween. The other feeds one wrong field
// at a time and expects a ContentError that names the file and the field, then confirms that the
// component names are registered. Both build into the fixture's scene through Instantiate.
TEST_F(TweenAuthoring, FieldsLoadByNameAndCompletionEventsCallOtherTweens) {
  // The fade's out completion turns the glow on; its Switch is callable from content too.
  Template tmpl{"inline.json", json::parse(R"({
    "name": "Root",
    "components": [
      {"type": "UIImage"},
      {"type": "TweenAlpha", "startState": "In", "timeOut": 0.2, "multiplier": true,
       "onOutComplete": [{"target": "Glow", "component": "TweenMPB", "method": "SetState",
                          "arg": true}]}],
    "children": [
      {"name": "Glow", "components": [
        {"type": "MeshRenderer"},
        {"type": "TweenMPB", "valueType": "Color", "valueName": "_Glow",
         "valueIn": [1, 0.5, 0, 1], "timeIn": 0.1},
        {"type": "TweenColor", "valueOut": "#FF000080", "startState": 2},
        {"type": "TweenIntensity", "multiplier": true, "startState": false},
        {"type": "TweenOutlineWidth", "enableWhenIn": false, "delayOut": 0.3},
        {"type": "TweenPPVWeight", "relative": true, "valueIn": 0.4},
        {"type": "TweenParticleEmission", "valueOut": 0.25},
        {"type": "TweenAudioPitch", "easeIn": 1},
        {"type": "TweenAudioVolume", "valueIn": 0.5}]}]
  })")};
  SceneObject* root = Instantiate(tmpl, nullptr, scene);
  SceneObject& glow = root->GetTransform().Find("Glow")->Owner();
  auto* a = root->GetComponent<TweenAlpha>();
  auto* m = glow.GetComponent<TweenMPB>();
  // Stops the test here if a component is missing, since the lines below dereference both
  // pointers.
  ASSERT_TRUE(a && m);
  EXPECT_EQ(a->startState, Tweenable::StartStateType::In);
  EXPECT_TRUE(a->multiplier);
  EXPECT_EQ(m->valueType, TweenMPB::ValueType::Color);
  EXPECT_EQ(m->valueIn, glm::vec4(1, 0.5f, 0, 1));
  // The start state was authored as the number 2 here and as the name "In" on the fade, so the
  // loader must accept both forms of the enum.
  EXPECT_EQ(glow.GetComponent<TweenColor>()->startState, Tweenable::StartStateType::Out);
  // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(glow.GetComponent<TweenColor>()->valueOut.a, 128 / 255.0f, 1e-3f);
  // Here startState is a plain bool, unlike the three-way enum of TweenAlpha and TweenColor, so
  // the content spells it false.
  EXPECT_FALSE(glow.GetComponent<TweenIntensity>()->startState);
  EXPECT_FALSE(glow.GetComponent<TweenOutlineWidth>()->enableWhenIn);
  EXPECT_FLOAT_EQ(glow.GetComponent<TweenOutlineWidth>()->delayOut, 0.3f);
  EXPECT_TRUE(glow.GetComponent<TweenPPVWeight>()->relative);
  EXPECT_FLOAT_EQ(glow.GetComponent<TweenPPVWeight>()->valueOut, 0.0f) << "its own default";
  EXPECT_FLOAT_EQ(glow.GetComponent<TweenParticleEmission>()->valueOut, 0.25f);
  EXPECT_EQ(glow.GetComponent<TweenAudioPitch>()->easeIn, 1);
  EXPECT_FLOAT_EQ(glow.GetComponent<TweenAudioVolume>()->valueIn, 0.5f);

  Frames(1);
  auto* r = glow.GetComponent<MeshRenderer>();
  // The fallback of -1 tells a property that was written as zero from one that was never written.
  // After one frame the out start state has put zeros there.
  EXPECT_EQ(r->PropertyBlock().GetColor("_Glow", glm::vec4(-1)), glm::vec4(0));
  // Completing this fade calls SetState(true) on the glow, which only then starts its own tween,
  // so the wait has to cover both durations in a row.
  a->Out();
  Frames(4);  // 0.2 s out, then the glow's 0.1 s in
  EXPECT_FALSE(a->State());
  EXPECT_TRUE(m->State());
  EXPECT_EQ(r->PropertyBlock().GetColor("_Glow", glm::vec4(-1)), m->valueIn);
}

TEST_F(TweenAuthoring, BadValuesAreErrorsNamingTheField) {
  struct Case {
    const char* component;
    const char* field;
    json value;
  };
  // The rows cover different mistakes: names outside an enum, a number where a bool belongs, and a
  // field that the component does not have.
  const Case cases[] = {
      {"TweenAlpha", "startState", "Sideways"},
      {"TweenMPB", "valueType", "Texture"},
      {"TweenIntensity", "multiplier", 3},
      {"TweenOutlineWidth", "ignoreTimeScale", true},  // the outline has no time basis
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.component);
    // Each document holds a single component with a single bad field, so the error can only be
    // about that field.
    json j = {{"name", "Bad"}, {"components", {{{"type", c.component}, {c.field, c.value}}}}};
    try {
      Instantiate(Template{"bad.json", j}, nullptr, scene);
      // ADD_FAILURE records the failure and carries on, so the remaining cases still run; FAIL
      // would leave the test.
      ADD_FAILURE() << "expected a ContentError";
    } catch (const ContentError& e) {
      // The file name is the one given to the Template, and the pointer is the path to the value
      // inside the JSON.
      EXPECT_EQ(e.File(), "bad.json");
      EXPECT_NE(e.Pointer().find(c.field), std::string::npos) << e.what();
    }
  }
  for (const char* name :
       {"TweenAlpha", "TweenColor", "TweenMPB", "TweenAudioPitch", "TweenAudioVolume",
        "TweenIntensity", "TweenOutlineWidth", "TweenPPVWeight", "TweenParticleEmission"}) {
    // Content refers to components by these strings, so renaming one would break authored files
    // even though the code still compiled.
    EXPECT_TRUE(ComponentRegistry::Has(name)) << name;
  }
}

}  // namespace
}  // namespace rw::game
