/*
 * Compares the fill image with its value one frame earlier and keeps the bar up while the last
 * growth is at most holdSeconds old.
 */
#include "game/mission/ParkingBar.h"

#include "engine/registry.h"
#include "engine/time.h"

namespace game {

void ParkingBar::OnEnable() {
  if (fill) lastFill_ = fill->fillAmount();
  // A growth time far in the past keeps a fill left above zero from showing the bar until it grows
  // again.
  grewAt_ = -1e9f;
  if (bar) bar->SetActive(false);
}

void ParkingBar::Update() {
  if (!fill || !bar) return;
  float now = fill->fillAmount();
  if (now > lastFill_) grewAt_ = engine::Time::time;
  lastFill_ = now;
  bool filling = now > 0 && engine::Time::time - grewAt_ <= holdSeconds;
  if (bar->activeSelf() != filling) bar->SetActive(filling);
}

HAULER_COMPONENT(ParkingBar) {
  t.Field("bar", &ParkingBar::bar)
      .Field("fill", &ParkingBar::fill)
      .Field("holdSeconds", &ParkingBar::holdSeconds);
}

}  // namespace game
