// Routines against scaled and unscaled time, stopping, nesting and their owner's lifetime.
#include <gtest/gtest.h>

#include "engine/app/EngineLoop.h"
#include "engine/core/Time.h"
#include "tests/engine/core/TestComponents.h"

namespace rw::test {
namespace {

// Each coroutine writes to the host's log after a wait, so the log shows which waits have ended
// and in what order. The fixture steps the loop in frames of 0.1 seconds, which makes a duration a
// count of frames. StartRoutine runs a coroutine up to its first wait at once, and later steps
// happen inside RunFrame. The host owns its routines, so stopping, deactivation and destruction
// all go through it.
class Host : public Component {
 public:
  std::vector<std::string> log;
  Routine Scaled(double s) {
    co_await Wait(s);
    log.push_back("scaled");
  }
  Routine Realtime(double s) {
    co_await WaitRealtime(s);
    log.push_back("realtime");
  }
  Routine Frames() {
    log.push_back("f0");
    co_await NextFrame();
    log.push_back("f1");
    co_await NextFrame();
    log.push_back("f2");
  }
  Routine Child() {
    co_await NextFrame();
    log.push_back("child");
  }
  Routine Parent() {
    co_await Child();
    log.push_back("parent");
  }
  Routine Stopper() {
    co_await NextFrame();
    // Stopping does not cut off the code that is running: the next line still executes, and the
    // routine is not resumed after its next co_await.
    StopAllRoutines();
    log.push_back("stopper ran on");
    co_await NextFrame();
    log.push_back("never");
  }
};

class Routines : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame(0.1);
  }
  Scene scene;
  EngineLoop loop{scene, false};
  // Uses scene, so it must stay declared below it: members are initialized in order of
  // declaration.
  Host* host = scene.CreateObject("H")->AddComponent<Host>();
};

TEST_F(Routines, TimeScaleZeroStopsWaitButNotWaitRealtime) {
  Time::SetTimeScale(0);
  host->StartRoutine(host->Scaled(0.25));
  host->StartRoutine(host->Realtime(0.25));
  // Five frames are 0.5 real seconds, enough for the 0.25 wait, while game time stands still at
  // scale 0.
  Frames(5);
  EXPECT_EQ(host->log, (std::vector<std::string>{"realtime"}));
  Time::SetTimeScale(1);
  Frames(3);
  EXPECT_EQ(host->log, (std::vector<std::string>{"realtime", "scaled"}));
}

TEST_F(Routines, WaitLastsItsSecondsInGameTime) {
  host->StartRoutine(host->Scaled(0.3));
  Frames(2);
  EXPECT_TRUE(host->log.empty());
  Frames(1);
  EXPECT_EQ(host->log.size(), 1u);
}

TEST_F(Routines, RunsToFirstWaitAtOnceThenOneStepPerFrame) {
  host->StartRoutine(host->Frames());
  EXPECT_EQ(host->log, (std::vector<std::string>{"f0"}));
  Frames(1);
  EXPECT_EQ(host->log.back(), "f1");
  Frames(1);
  EXPECT_EQ(host->log.back(), "f2");
}

TEST_F(Routines, NestedRoutineResumesItsCaller) {
  host->StartRoutine(host->Parent());
  Frames(2);
  EXPECT_EQ(host->log, (std::vector<std::string>{"child", "parent"}));
}

// The 0.5 second wait would end well within the ten frames, so its missing "scaled" entry shows
// that it was stopped.
TEST_F(Routines, StopAllRoutinesStopsOthersAndTheCallerAtItsNextWait) {
  host->StartRoutine(host->Scaled(0.5));
  host->StartRoutine(host->Stopper());
  Frames(10);
  EXPECT_EQ(host->log, (std::vector<std::string>{"stopper ran on"}));
  EXPECT_FALSE(host->HasRoutines());
}

TEST_F(Routines, DieWithTheirComponentAndStopWhenTheObjectIsDeactivated) {
  host->StartRoutine(host->Scaled(0.2));
  host->Owner().SetActive(false);
  EXPECT_FALSE(host->HasRoutines());
  host->Owner().SetActive(true);
  host->StartRoutine(host->Scaled(0.2));
  Destroy(&host->Owner());
  Frames(5);
  // The host is gone after these frames, so the count is asked of the scene.
  EXPECT_EQ(scene.LiveRoutineCount(), 0u);
}

}  // namespace
}  // namespace rw::test
