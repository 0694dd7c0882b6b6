// Every toy template builds into a complete model: its kind, model child, label plate above the
// model, collider and outline, and an authored reaction that comes back to rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/content/SceneLoader.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/TextMesh.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/Toy.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace rw::game::test {
namespace {

namespace fs = std::filesystem;

struct ToyCase {
  const char* file;
  std::function<bool(const Toy*)> isKind;
  const char* kind;
  // The reaction ends where it began (every kind but the cube's random turn).
  bool comesBackToRest;
};

template <class T>
std::function<bool(const Toy*)> Kind() {
  return [](const Toy* t) { return dynamic_cast<const T*>(t) != nullptr; };
}

const std::vector<ToyCase>& Cases() {
  static const std::vector<ToyCase> cases = {
      {"ball.json", Kind<ToyBall>(), "ToyBall", true},
      {"bubble.json", Kind<ToyBubble>(), "ToyBubble", true},
      {"magic_cube.json", Kind<ToyMagicCube>(), "ToyMagicCube", false},
      {"spinner.json", Kind<ToySpinner>(), "ToySpinner", true},
      {"duck.json", Kind<ToyBubble>(), "ToyBubble", true},
      {"teddy.json", Kind<ToyBall>(), "ToyBall", true},
      {"car.json", Kind<ToyBall>(), "ToyBall", true},
      {"robot.json", Kind<ToyMagicCube>(), "ToyMagicCube", true},
      {"rocket.json", Kind<ToySpinner>(), "ToySpinner", true},
  };
  return cases;
}

// The highest world y of any mesh under `root`, from the corners of each mesh's bounds.
float TopOfMeshes(SceneObject& root) {
  std::vector<MeshRenderer*> renderers;
  root.GetComponentsInChildren<MeshRenderer>(renderers, true);
  float top = -1e9f;
  for (MeshRenderer* r : renderers) {
    const Mesh* mesh = r->GetMesh();
    if (!mesh) continue;
    const Bounds& b = mesh->GetBounds();
    for (int i = 0; i < 8; ++i) {
      glm::vec3 corner{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                       i & 4 ? b.max.z : b.min.z};
      top = std::max(top, r->GetTransform().TransformPoint(corner).y);
    }
  }
  return top;
}

class ToyTemplatesTest : public GameplayFixture {
 protected:
  Toy* Make(const std::string& file) {
    SceneObject* obj =
        Instantiate(*Content::LoadTemplate("templates/toys/" + file), nullptr, scene);
    loop->RunFrame(1.0 / 60.0);  // Start records the model's rest rotation
    return obj ? obj->GetComponent<Toy>() : nullptr;
  }
};

TEST_F(ToyTemplatesTest, EveryTemplateIsACompleteModel) {
  for (const ToyCase& c : Cases()) {
    SCOPED_TRACE(c.file);
    Toy* toy = Make(c.file);
    ASSERT_NE(toy, nullptr) << "no Toy component on the root";
    EXPECT_TRUE(c.isKind(toy)) << "expected a " << c.kind;
    EXPECT_FALSE(toy->toyName.empty());
    EXPECT_GT(toy->toyPrice, 0.0f);

    Transform* model = toy->GetTransform().Find("FBX Item-Model");
    ASSERT_NE(model, nullptr) << "no \"FBX Item-Model\" child";
    ASSERT_TRUE(toy->toyTrans);
    // The bubble's reaction moves the whole toy; every other kind moves the model child.
    const bool isBubble = dynamic_cast<ToyBubble*>(toy) != nullptr;
    EXPECT_EQ(toy->toyTrans.Get(), isBubble ? &toy->GetTransform() : model);
    std::vector<MeshRenderer*> parts;
    model->Owner().GetComponentsInChildren<MeshRenderer>(parts, true);
    EXPECT_FALSE(parts.empty()) << "the model draws nothing";
    // The running toy switches its outline on; a shown one keeps it off.
    Outline* outline = model->Owner().GetComponentInChildren<Outline>(true);
    ASSERT_NE(outline, nullptr) << "no outline on the model";
    EXPECT_FALSE(outline->Enabled());

    ASSERT_TRUE(toy->priceTMP) << "no price label";
    SceneObject* plate = toy->LabelPlate();
    ASSERT_NE(plate, nullptr);
    // The plate sits above the whole model and outside it, so a punch or turn leaves it be.
    EXPECT_FALSE(plate->GetTransform().IsChildOf(model));
    EXPECT_NE(plate->GetComponentInChildren<MeshRenderer>(true), nullptr) << "label has no plate";
    EXPECT_GT(plate->GetTransform().Position().y - 0.36f, TopOfMeshes(model->Owner()))
        << "the label plate overlaps the model";
    EXPECT_NE(toy->GetComponent<Collider>(), nullptr) << "no collider on the root";
    EXPECT_NE(toy->GetTransform().Find("GO_ChangeMoneyTMP"), nullptr);
    scene.Destroy(&toy->Owner());
    loop->RunFrame(1.0 / 60.0);
  }
}

TEST_F(ToyTemplatesTest, EveryToyFitsUnderTheGiftBoxLid) {
  SceneObject* box =
      Instantiate(*Content::LoadTemplate("templates/victory/GiftBox.json"), nullptr, scene);
  ASSERT_NE(box, nullptr);
  Transform* lid = box->GetTransform().Find("BoxLid");
  ASSERT_NE(lid, nullptr);
  // The victory drops the box at this scale and closes the lid back at its authored height.
  const float lidBottom = lid->LocalPosition().y * LevelController{}.boxInitScale;
  for (const ToyCase& c : Cases()) {
    SCOPED_TRACE(c.file);
    Toy* toy = Make(c.file);
    ASSERT_NE(toy, nullptr);
    Transform* model = toy->GetTransform().Find("FBX Item-Model");
    ASSERT_NE(model, nullptr);
    const float top = toy->offsetInGiftBox.y + TopOfMeshes(model->Owner()) * toy->scaleInGiftBox.y;
    EXPECT_LT(top, lidBottom) << "the toy pokes through the lid";
    scene.Destroy(&toy->Owner());
  }
}

TEST_F(ToyTemplatesTest, EveryToyFileIsCoveredAndLinedUpInTheFixture) {
  std::set<std::string> files, covered;
  for (const auto& e : fs::directory_iterator(fs::path(RW_SOURCE_DIR) / "content/templates/toys"))
    if (e.path().extension() == ".json") files.insert(e.path().filename().string());
  for (const ToyCase& c : Cases()) covered.insert(c.file);
  EXPECT_EQ(files, covered);
  EXPECT_GE(files.size(), 8u);

  std::set<std::string> names;
  for (const ToyCase& c : Cases()) {
    Toy* toy = Make(c.file);
    ASSERT_NE(toy, nullptr) << c.file;
    names.insert(toy->toyName);
    scene.Destroy(&toy->Owner());
  }
  loop->RunFrame(1.0 / 60.0);
  EXPECT_EQ(names.size(), Cases().size()) << "two templates share a toy name";

  LoadSceneObjects("scenes/fixtures/toys.json", scene);
  std::vector<Toy*> shown;
  for (SceneObject* root : scene.Roots())
    if (Toy* t = root->GetComponent<Toy>()) shown.push_back(t);
  std::set<std::string> shownNames;
  for (Toy* t : shown) shownNames.insert(t->toyName);
  EXPECT_EQ(shown.size(), Cases().size());
  EXPECT_EQ(shownNames, names);
}

TEST_F(ToyTemplatesTest, EachReactionPlaysOnceAndEnds) {
  for (const ToyCase& c : Cases()) {
    SCOPED_TRACE(c.file);
    Toy* toy = Make(c.file);
    ASSERT_NE(toy, nullptr);
    // The spinner turns all the time; stop that so only the reaction moves it.
    toy->canDynamic = dynamic_cast<ToySpinner*>(toy) == nullptr;
    Transform& t = *toy->toyTrans;
    const glm::vec3 pos = t.LocalPosition(), scale = t.LocalScale();
    const glm::quat rot = t.LocalRotation();
    toy->DynamicEffect();
    EXPECT_TRUE(toy->isInDynamic);
    Run(0.2);
    const bool moved = t.LocalPosition() != pos || t.LocalScale() != scale ||
                       std::abs(glm::dot(t.LocalRotation(), rot)) < 0.9999f;
    EXPECT_TRUE(moved) << "the reaction does not show";
    Run(2.0);
    EXPECT_FALSE(toy->isInDynamic) << "the reaction never ends";
    if (c.comesBackToRest) {
      EXPECT_NEAR(glm::distance(t.LocalPosition(), pos), 0.0f, 1e-3f);
      EXPECT_NEAR(glm::distance(t.LocalScale(), scale), 0.0f, 1e-3f);
      EXPECT_NEAR(std::abs(glm::dot(t.LocalRotation(), rot)), 1.0f, 1e-4f);
    }
    scene.Destroy(&toy->Owner());
    loop->RunFrame(1.0 / 60.0);
  }
}

}  // namespace
}  // namespace rw::game::test
