// Social SDK shim: initialisation, activation and shown/hidden changes.
#include "engine/services/SocialSdk.h"

#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/services/ServicesTestSupport.h"

namespace rw {
namespace {

// Follows the social shim from Init through its callbacks to shown and hidden notices, checking
// both the callbacks and the trace events. Its state is static, so the fixture shuts it down
// before and after each test. In these tests Init calls back before it returns, which is why
// locals can be captured by reference.
class SocialSdkTest : public ::testing::Test {
 protected:
  void SetUp() override { SocialSdk::Shutdown(); }
  void TearDown() override { SocialSdk::Shutdown(); }
};

TEST_F(SocialSdkTest, InitialisesActivatesAndReportsEachShownChangeOnce) {
  test::TraceCapture trace;
  std::vector<bool> shown;
  bool initialisedInCallback = false;
  EXPECT_FALSE(SocialSdk::IsInitialized());
  SocialSdk::Init(
      [&] {
        // Read inside the callback, because the caller may activate the app there and needs the
        // shim to be ready by then.
        initialisedInCallback = SocialSdk::IsInitialized();
        SocialSdk::ActivateApp();
      },
      [&](bool isShown) { shown.push_back(isShown); });
  EXPECT_TRUE(initialisedInCallback);
  EXPECT_EQ(trace.Named("social_activate").size(), 1u);

  SocialSdk::NotifyShown(false);
  SocialSdk::NotifyShown(false);  // a second minimise event changes nothing
  SocialSdk::NotifyShown(true);
  // The app counts as shown at first, so the first false is a change. Three notices make two
  // changes.
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
  EXPECT_TRUE(SocialSdk::IsShown());
  ASSERT_EQ(trace.Named("social_shown").size(), 2u);
  EXPECT_EQ(trace.Named("social_shown")[0].fields.at("shown"), false);
}

TEST_F(SocialSdkTest, AFailedInitialisationStillCallsBackAndStaysUninitialised) {
  // Set after the fixture's Shutdown and before Init, which is the call it affects.
  SocialSdk::SetInitFailsForTest(true);
  bool called = false;
  SocialSdk::Init([&] { called = true; }, nullptr);
  SocialSdk::NotifyShown(false);  // no shown callback given: nothing to call
  EXPECT_TRUE(called);
  EXPECT_FALSE(SocialSdk::IsInitialized());
}

}  // namespace
}  // namespace rw
