#pragma once
// The level's time limit: counts down in game time, shows the HUD clock, and when time runs out
// hands the end of play to the HUD controller (a failed level in mission mode, the time-up
// dialog in free mode).
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ui/widgets.h"

namespace game {

class TimeController : public engine::Component {
 public:
  static inline bool isTimeOver = false;

  engine::Ref<engine::Text> timecounterText;
  engine::Ref<engine::Text> TimeUptext;   // banner, inactive until time runs out
  std::vector<int> timeToCompleteLevels;  // seconds, by stored level number - 1
  int timeForFreeCoin = 0;                // seconds, free mode
  float timeToCompleteLevel = 0;          // remaining seconds
  int remainder = 0;                      // stored level number - 1

  void Start() override;
  void Update() override;

  // Ten more seconds; the countdown can run out again.
  void starton_failtime();

  // "0" + minutes + ":" + seconds, seconds with a leading "0" when 9 or less (125.7 -> 02:05).
  static std::string ClockText(float remaining);

  // The running level's clock (active, not being destroyed), or null; looked up again only when
  // the tree changes, so a caller may ask every frame.
  static TimeController* Running();
};

}  // namespace game
