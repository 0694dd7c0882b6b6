// The sparkles where the toy breaks through a gate take the colour of the gate's panel.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/content/Content.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "game/fx/GatePop.h"
#include "tests/game/fx/FxStage.h"

namespace rw::game {
namespace {

using test::FxStage;

TEST(GatePop, AGatePassedPopsInItsPanelColourAndOtherContactsDoNot) {
  const glm::vec4 authored{1.0f, 0.5f, 0.7f, 1.0f};
  struct Case {
    const char* name;
    const char* tag;
    std::optional<glm::vec4> material;  // the panel's material colour; none: no panel
    std::optional<glm::vec4> block;     // a per-renderer override on the panel
    bool pops;
    glm::vec3 colour;
  };
  const Case cases[] = {
      {"gain gate", "Door", glm::vec4(0.2f, 0.9f, 0.4f, 0.5f), {}, true, {0.2f, 0.9f, 0.4f}},
      {"override wins over the material",
       "Door",
       glm::vec4(0.2f, 0.9f, 0.4f, 0.5f),
       glm::vec4(1.0f, 0.2f, 0.2f, 0.5f),
       true,
       {1.0f, 0.2f, 0.2f}},
      {"no panel keeps the authored colour", "Door", {}, {}, true, glm::vec3(authored)},
      {"not a gate", "Water", glm::vec4(0.2f, 0.9f, 0.4f, 0.5f), {}, false, glm::vec3(authored)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FxStage s;
    auto* sparks = s.Make<ParticleSystem>([&](ParticleSystem& p) {
      p.playOnAwake = false;
      p.looping = false;
      p.rateOverTime = 0;
      p.bursts = {{0.0f, 12}};
      p.startColor = {authored.r, authored.g, authored.b, authored.a};
      p.ApplySettings();
    });
    auto* pop = s.Make<GatePop>([&](GatePop& g) { g.particle.Reset(sparks); });

    SceneObject* gate = s.Object("Gate", {0, 0, 5});
    gate->SetTag(c.tag);
    auto* box = gate->AddComponent<BoxCollider>();
    box->isTrigger = true;
    if (c.material) {
      auto* panel = s.Object("Panel", {0, 1, 5}, gate)->AddComponent<MeshRenderer>();
      auto m = std::make_shared<Material>();
      m->SetColor(*c.material);
      panel->SetSharedMaterial(m);
      if (c.block) {
        PropertySet block;
        block.SetColor(ShaderProperty::MainColor(), *c.block);
        panel->SetPropertyBlock(block);
      }
    }

    pop->OnTriggerEnter(*box);
    s.Frames(1);
    EXPECT_EQ(sparks->IsPlaying(), c.pops);
    EXPECT_EQ(sparks->ParticleCount() > 0, c.pops);
    test::ExpectVec({sparks->startColor.r, sparks->startColor.g, sparks->startColor.b}, c.colour);
    if (c.pops) {
      // A second gate at once bursts again while the first burst's sparkles live on.
      const int first = sparks->ParticleCount();
      pop->OnTriggerEnter(*box);
      s.Frames(1);
      EXPECT_EQ(sparks->ParticleCount(), 2 * first);
    }
    if (c.pops && c.material) {
      // Opaque at birth, lighter and gone at the end of a spark's life.
      EXPECT_FLOAT_EQ(sparks->colorOverLifetime.Evaluate(0.0f).a, 1.0f);
      EXPECT_FLOAT_EQ(sparks->colorOverLifetime.Evaluate(1.0f).a, 0.0f);
      EXPECT_GT(sparks->colorOverLifetime.Evaluate(1.0f).g, c.colour.g - 1e-4f);
    }
  }
}

TEST(GatePop, TheFlashPlaysItsCurvesOnThePanelAndGoes) {
  FxStage s;
  auto* pop = s.Make<GatePop>([&](GatePop& g) {
    g.flash = TemplateRef{"templates/fx/GateFlash.json",
                          Content::LoadTemplate("templates/fx/GateFlash.json")};
  });
  SceneObject* gate = s.Object("Gate", {2, 0, 5});
  gate->SetTag("Door");
  auto* box = gate->AddComponent<BoxCollider>();
  box->isTrigger = true;
  s.Object("Panel", {2, 1.7f, 5}, gate);
  pop->OnTriggerEnter(*box);
  s.Frames(1);
  SceneObject* flash = s.scene.Find("Gate Flash");
  ASSERT_NE(flash, nullptr);
  test::ExpectVec(flash->GetTransform().Position(), {2, 1.7f, 5});
  Transform* ring = flash->GetTransform().Find("Ring");
  ASSERT_NE(ring, nullptr);
  // An eighth of a second in, the ring has grown from under half its size; by a quarter of a
  // second it is closing again.
  const float early = ring->LocalScale().x;
  EXPECT_GT(early, 1.2f);
  s.Frames(1);
  EXPECT_LT(ring->LocalScale().x, early);
  s.Frames(4);
  EXPECT_EQ(s.scene.Find("Gate Flash"), nullptr);
}

}  // namespace
}  // namespace rw::game
