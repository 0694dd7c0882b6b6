// Automatic quality: median frame time per window, one step down per failed window.
#include "engine/render/AutoQuality.h"

#include <algorithm>

namespace rw {

void AutoQuality::Restart() {
  settled_ = windowTime_ = 0.0f;
  count_ = verdicts_ = 0;
  lastMedian_ = 0.0f;
  done_ = false;
}

QualityLevel AutoQuality::OnFrame(float seconds, int targetFrameRate, QualityLevel current) {
  if (done_) return current;
  if (settled_ < settings_.settleSeconds) {
    settled_ += seconds;
    return current;
  }
  window_[size_t(count_++)] = seconds;
  windowTime_ += seconds;
  if (windowTime_ < settings_.windowSeconds && count_ < kMaxWindow) return current;
  const int size = count_;
  count_ = 0;
  windowTime_ = 0.0f;
  // The median: a hitch (a garbage-heavy frame, the window being dragged) is not a verdict.
  std::nth_element(window_.begin(), window_.begin() + size / 2, window_.begin() + size);
  lastMedian_ = window_[size_t(size / 2)];
  const float budget = 1.0f / float(targetFrameRate > 0 ? targetFrameRate : 60);
  const bool tooSlow = lastMedian_ > budget * settings_.slack;
  ++verdicts_;
  QualityLevel next = current;
  if (tooSlow && current != QualityLevel::Low) {
    next = QualityLevel(int(current) - 1);
    // The new level's first frames rebuild targets: let them pass before judging again.
    settled_ = 0.0f;
  }
  if (next == QualityLevel::Low || !tooSlow || verdicts_ >= settings_.maxVerdicts) done_ = true;
  return next;
}

}  // namespace rw
