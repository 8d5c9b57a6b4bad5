/*
 * Registers the route's waypoints and speed under their names as component fields.
 */
#include "game/autopilot/AutopilotRoute.h"

#include "engine/registry.h"

namespace game {

HAULER_COMPONENT(AutopilotRoute) {
  t.Field("waypoints", &AutopilotRoute::waypoints).Field("speed", &AutopilotRoute::speed);
}

}  // namespace game
