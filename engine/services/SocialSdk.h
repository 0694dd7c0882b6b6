// The social SDK shim: initialise with callbacks, report activation, follow shown/hidden.
#pragma once

#include <functional>

namespace rw {

class SocialSdk {
 public:
  using InitCallback = std::function<void()>;
  using ShownCallback = std::function<void(bool isGameShown)>;

  static bool IsInitialized();

  // Initialises and calls `onInitialized` before returning. A second call replaces both callbacks.
  // Callbacks outlive scene loads, so they must not capture objects of a scene.
  static void Init(InitCallback onInitialized, ShownCallback onShownChanged);

  // Writes a log line and the trace event `social_activate`.
  static void ActivateApp();

  // The drivers report the window being restored (true) or minimised (false); the shown-changed
  // callback hears each change once. Also traced as `social_shown` {shown}.
  static void NotifyShown(bool shown);
  static bool IsShown();

  // Test-only: the next `Init` reports failure (IsInitialized stays false).
  static void SetInitFailsForTest(bool fails);

  // Back to the state before any `Init`, for tests and restarts.
  static void Shutdown();
};

}  // namespace rw
