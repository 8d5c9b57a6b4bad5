/*
 * Scales the speed by the frame's duration, so the distance covered per second doesn't depend on
 * frame rate.
 */
#include "game/world/ObjectMove.h"

#include "engine/registry.h"
#include "engine/time.h"

namespace game {

void ObjectMove::Update() {
  transform().Translate({0, 0, timeToReachTarget * engine::Time::deltaTime});
}

HAULER_COMPONENT(ObjectMove) {
  t.Field("timeToReachTarget", &ObjectMove::timeToReachTarget);
}

}  // namespace game
