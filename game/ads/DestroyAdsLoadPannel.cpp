/*
 * Schedules the destruction of its own object kDelay seconds after it is enabled.
 */
#include "game/ads/DestroyAdsLoadPannel.h"

#include "engine/engine.h"
#include "engine/registry.h"

namespace game {

void DestroyAdsLoadPannel::OnEnable() {
  engine::Destroy(gameObject(), kDelay);
}

HAULER_COMPONENT(DestroyAdsLoadPannel) {}

}  // namespace game
