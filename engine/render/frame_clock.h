#pragma once
// Real frame time for the player loop. While the window is in the background the clock is held,
// so the first frame after resuming advances one ordinary frame, not the time spent away.
#include <algorithm>
#include <vector>

namespace engine::render {

class FrameClock {
 public:
  // Seconds since the previous frame (0 for the first one).
  float Next(double now) {
    float dt = started_ ? float(now - last_) : 0.0f;
    last_ = now;
    started_ = true;
    return std::max(dt, 0.0f);
  }
  // The next frame counts from `now`.
  void Resume(double now) {
    last_ = now;
    started_ = true;
  }

 private:
  double last_ = 0;
  bool started_ = false;
};

// Median and 99th percentile of a list of frame times.
inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  auto i = size_t(p * double(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

}  // namespace engine::render
