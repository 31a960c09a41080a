#include "platform/common/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

constexpr uint32_t kStepMs = 17;
constexpr int kMostFrames = 5;  // the frame routine catches up at most five steps

}  // namespace

double FramePacer::Rate() const {
  if (Count_ < kEnough) return 0.0;
  std::array<double, kHistory> sorted = Intervals_;
  double* end = sorted.data() + Count_;
  double* middle = sorted.data() + Count_ / 2;
  std::nth_element(sorted.data(), middle, end);
  return *middle > 0.0 ? 1000.0 / *middle : 0.0;
}

void FramePacer::Frame(double at, uint32_t real) {
  double interval = 0.0;
  if (HaveLast_ && at > Last_) {
    interval = at - Last_;
    Intervals_[static_cast<size_t>(Next_)] = interval;
    Next_ = (Next_ + 1) % kHistory;
    Count_ = std::min(Count_ + 1, kHistory);
  }
  Last_ = at;
  HaveLast_ = true;

  const double rate = Rate();
  const bool pace = Enabled_ && rate >= MinRate && rate <= MaxRate;
  // The display frames since the one before.
  const long frames = rate > 0 ? std::clamp<long>(std::lround(interval * rate / 1000.0), 1, kMostFrames) : 1;
  const uint32_t moved = kStepMs * static_cast<uint32_t>(frames);
  if (!pace) {
    // Real time from here on, carried on from where this frame takes the paced clock.
    if (Pacing_) Offset_ = Paced_ + moved - real;
    Pacing_ = false;
    return;
  }
  if (!Pacing_) {
    // Paced from where the clock stands, from the next frame on: this one moves the clock as
    // real time did, so the step it runs keeps its phase and no frame runs two.
    Paced_ = real + Offset_;
    Pacing_ = true;
    return;
  }
  Paced_ += moved;
}

void FramePacer::Remeasure() {
  HaveLast_ = false;
  Count_ = 0;
  Next_ = 0;
}

void FramePacer::Reset() {
  Remeasure();
  Pacing_ = false;
  Offset_ = 0;
}

}  // namespace plat
