#pragma once
// The first run's quality. With no quality stored yet, the desktop player measures frames of the
// menu's showroom at each quality from the highest down and stores the highest that holds
// 60 frames a second (30 where none does); from then on the stored choice (the player's own, once
// they pick one in the settings) is what plays.
#include <vector>

namespace app {

class QualityProbe {
 public:
  // True when nothing is stored yet, so the probe has work to do.
  static bool Needed();
  // Each frame's end, with the seconds since the last one.
  void Update(double frameSeconds);
  bool done() const { return done_; }

 private:
  void Finish(int level);
  static constexpr int kWarmFrames = 30;   // the menu's first frames load textures and shaders
  static constexpr int kSettleFrames = 3;  // after a change of quality
  static constexpr int kMeasureFrames = 12;
  int level_ = -1;  // quality being measured; -1 while waiting for the menu
  int frames_ = 0;
  int fits30_ = -1;
  std::vector<double> ms_;
  bool done_ = false;
};

}  // namespace app
