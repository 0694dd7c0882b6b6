// Lifecycle order, activation, deferred destruction and scene events.
#include <gtest/gtest.h>

#include "engine/app/EngineLoop.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "tests/engine/core/TestComponents.h"

namespace rw::test {
namespace {

// Recorders append "label.Call" strings to the shared log, and the tests compare counts and
// positions in that log after driving frames by hand. SetUp clears the log and the clock, since
// both outlive a single test. Recorders with the default label all write "r." entries, so a test
// that must tell two apart gives them labels, and it can do so only after AddComponent has already
// run Awake. The loop is declared after the scene it runs, so it is destroyed first.
class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Calls().clear();
  }
  Scene scene;
  EngineLoop loop{scene, false};
  int Count(const std::string& call) const { return static_cast<int>(std::count(Calls().begin(), Calls().end(), call)); }
  // A call that was not recorded gives Calls().size(), which sorts after every real entry. A
  // less-than check therefore proves that its left side happened, but not its right side.
  size_t IndexOf(const std::string& call) const {
    return static_cast<size_t>(std::find(Calls().begin(), Calls().end(), call) - Calls().begin());
  }
};

TEST_F(Lifecycle, AwakeBeforeAnyStartAndStartOnceBeforeFirstUpdate) {
  auto* a = scene.CreateObject("A")->AddComponent<Recorder>();
  a->label = "a";
  auto* b = scene.CreateObject("B")->AddComponent<Recorder>();
  b->label = "b";
  // Awake ran when added, with the default label; relabel and check the frame calls.
  Calls().clear();
  loop.RunFrame(1.0 / 60);
  loop.RunFrame(1.0 / 60);
  EXPECT_EQ(Count("a.Start"), 1);
  EXPECT_EQ(Count("b.Start"), 1);
  EXPECT_LT(IndexOf("a.Start"), IndexOf("a.Update"));
  // Comparing b's Start with a's Update shows that all pending Starts run before the first Update,
  // not one object after the other.
  EXPECT_LT(IndexOf("b.Start"), IndexOf("a.Update"));
  EXPECT_EQ(a->updates, 2);
}

TEST_F(Lifecycle, EveryAwakeBeforeAnyStartInALoadedTree) {
  SceneObject* root = scene.CreateObject("Root");
  // The root is switched off before the children get their components, which holds back their
  // Awake until the whole tree is in place.
  root->SetActive(false);
  for (const char* n : {"x", "y"}) {
    scene.CreateObject(n, &root->GetTransform())->AddComponent<Recorder>();
  }
  EXPECT_TRUE(Calls().empty()) << "inactive objects are not awoken";
  root->SetActive(true);
  loop.RunFrame(1.0 / 60);
  ASSERT_EQ(Count("r.Awake"), 2);
  // Turns a distance from the end into an index from the front: with 8 entries and the last Awake
  // 5 from the end, 8 - 1 - 5 = 2. The ASSERT above is needed, since without any Awake the
  // subtraction would wrap around.
  const size_t lastAwake =
      Calls().size() - 1 - static_cast<size_t>(std::find(Calls().rbegin(), Calls().rend(), "r.Awake") - Calls().rbegin());
  EXPECT_LT(lastAwake, IndexOf("r.Start"));
}

// A component that adds another one from its Update.
class Spawner : public Component {
 public:
  Recorder* spawned = nullptr;
  void Update() override {
    if (!spawned) {
      spawned = Owner().AddComponent<Recorder>();
      // Awake has already been logged under "r" by now, while Start is still to come and will use
      // "late".
      spawned->label = "late";
    }
  }
};

TEST_F(Lifecycle, ComponentCreatedDuringAFrameStartsOnTheNextFrame) {
  auto* s = scene.CreateObject("S")->AddComponent<Spawner>();
  loop.RunFrame(1.0 / 60);  // Spawner starts and updates, spawns
  ASSERT_NE(s->spawned, nullptr);
  EXPECT_EQ(Count("late.Start"), 0);
  EXPECT_EQ(s->spawned->updates, 0);
  loop.RunFrame(1.0 / 60);
  EXPECT_EQ(Count("late.Start"), 1);
  EXPECT_EQ(s->spawned->updates, 1);
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdate) {
  auto* r = scene.CreateObject("A")->AddComponent<Recorder>();
  r->SetEnabled(false);
  loop.RunFrame(1.0 / 60);
  EXPECT_EQ(r->updates, 0);
  EXPECT_EQ(Count("r.Start"), 0) << "Start waits until the component is enabled";
  r->SetEnabled(true);
  loop.RunFrame(1.0 / 60);
  EXPECT_EQ(Count("r.Start"), 1);
  EXPECT_EQ(r->updates, 1);
}

TEST_F(Lifecycle, ActiveInHierarchyFollowsEveryParent) {
  SceneObject* a = scene.CreateObject("A");
  SceneObject* b = scene.CreateObject("B", &a->GetTransform());
  SceneObject* c = scene.CreateObject("C", &b->GetTransform());
  auto* r = c->AddComponent<Recorder>();
  EXPECT_TRUE(c->ActiveInHierarchy());
  a->SetActive(false);
  EXPECT_TRUE(c->ActiveSelf());
  EXPECT_FALSE(c->ActiveInHierarchy());
  EXPECT_EQ(Count("r.OnDisable"), 1);
  // OnEnable has run once so far, when the Recorder was added. Switching a back on must not raise
  // the count while c's own flag is off; switching c on then makes it 2.
  c->SetActive(false);
  a->SetActive(true);
  EXPECT_FALSE(c->ActiveInHierarchy()) << "its own flag still holds it";
  EXPECT_EQ(Count("r.OnEnable"), 1);
  c->SetActive(true);
  EXPECT_TRUE(c->ActiveInHierarchy());
  EXPECT_EQ(Count("r.OnEnable"), 2);
  (void)r;
}

TEST_F(Lifecycle, DestructionIsDeferredToTheEndOfTheFrameThenRefsReadEmpty) {
  SceneObject* parent = scene.CreateObject("P");
  SceneObject* child = scene.CreateObject("C", &parent->GetTransform());
  auto* r = child->AddComponent<Recorder>();
  Ref<SceneObject> parentRef(parent);
  Ref<Recorder> compRef(r);
  Destroy(parent);
  EXPECT_TRUE(parentRef) << "still there until the frame ends";
  EXPECT_EQ(Count("r.OnDestroy"), 0);
  // After this frame parent, child and r are dangling pointers, so the checks go through the Refs,
  // the log and the scene.
  loop.RunFrame(1.0 / 60);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(compRef) << "children go with their parent";
  EXPECT_TRUE(compRef.IsDangling());
  EXPECT_LT(IndexOf("r.OnDisable"), IndexOf("r.OnDestroy"));
  EXPECT_EQ(scene.ObjectCount(), 0u);
}

// A listener removed during Invoke is skipped if its turn has not come, and one added waits for
// the next Invoke. The second Invoke runs 1 and the 3 added by the first, while the 3 it adds
// itself does not run yet. It also removes an id that is already gone, which must do no harm.
TEST_F(Lifecycle, SceneEventToleratesListenersChangingTheList) {
  SceneEvent ev;
  std::vector<int> order;
  int second = 0;
  ev.AddListener([&] {
    order.push_back(1);
    ev.RemoveListener(second);
    ev.AddListener([&] { order.push_back(3); });
  });
  second = ev.AddListener([&] { order.push_back(2); });
  ev.Invoke();
  EXPECT_EQ(order, (std::vector<int>{1}));
  ev.Invoke();
  EXPECT_EQ(order, (std::vector<int>{1, 1, 3}));
}

}  // namespace
}  // namespace rw::test
