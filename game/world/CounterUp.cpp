#include "game/world/CounterUp.h"

#include <cstdio>

#include "engine/registry.h"
#include "engine/time.h"

namespace game {

void CounterUp::Update() {
  if (stopTimer) return;
  secondsCount += engine::Time::deltaTime;
  // The string is built before the roll-over, so the frame that passes 60 s reads "mm:60".
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", minuteCount, static_cast<int>(secondsCount));
  timer = text;
  if (secondsCount >= 60) {
    secondsCount = 0;
    minuteCount += 1;
  } else if (minuteCount >= 60) {
    minuteCount = 0;
  }
}

HAULER_COMPONENT(CounterUp) {
  t.Field("secondsCount", &CounterUp::secondsCount)
      .Field("minuteCount", &CounterUp::minuteCount)
      .Field("stopTimer", &CounterUp::stopTimer)
      .Field("timer", &CounterUp::timer);
}

}  // namespace game
