#pragma once
// The 3D view's share of the window, kept so that frames hold their budget: a second of frames
// over it lowers the scale a step, and a calm spell raises it a little to try again; each try
// that fails at once waits twice as long before the next. The UI always draws at full size.
#include <algorithm>
#include <vector>

namespace engine::render {

class DynamicRenderScale {
 public:
  static constexpr float kMin = 0.5f, kMax = 1.0f;
  static constexpr float kDown = 0.1f, kUp = 0.05f;

  // While set (a measurement of the frame at each quality), the scale stays where it is.
  static inline bool hold = false;

  float scale() const { return scale_; }
  void Reset() { *this = DynamicRenderScale(); }

  // One frame of `frameMs` against a budget of `budgetMs`; true when the scale changed.
  bool Update(double frameMs, double budgetMs) {
    if (hold) return false;
    window_.push_back(frameMs);
    windowMs_ += frameMs;
    if (windowMs_ < 1000.0) return false;
    std::nth_element(window_.begin(), window_.begin() + long(window_.size() / 2), window_.end());
    const double median = window_[window_.size() / 2];
    window_.clear();
    windowMs_ = 0;
    const float before = scale_;
    if (median > budgetMs * 1.15) {
      if (justRaised_) waitSeconds_ = std::min(waitSeconds_ * 2, 64.0);
      scale_ = std::max(kMin, scale_ - kDown);
      calmSeconds_ = 0;
      justRaised_ = false;
    } else {
      justRaised_ = false;
      calmSeconds_ = median <= budgetMs * 1.05 ? calmSeconds_ + 1 : 0;
      if (scale_ < kMax && calmSeconds_ >= waitSeconds_) {
        scale_ = std::min(kMax, scale_ + kUp);
        calmSeconds_ = 0;
        justRaised_ = true;
      }
    }
    return scale_ != before;
  }

 private:
  float scale_ = kMax;
  std::vector<double> window_;
  double windowMs_ = 0;
  double calmSeconds_ = 0;
  double waitSeconds_ = 3;
  bool justRaised_ = false;
};

}  // namespace engine::render
