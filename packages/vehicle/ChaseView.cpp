/*
 * Registers this vehicle's framing numbers by name; ChaseCamera uses them in place of its own when
 * its target has this component.
 */
#include "packages/vehicle/ChaseView.h"

#include "engine/registry.h"

namespace vehicle {

HAULER_COMPONENT(ChaseView) {
  t.Field("distance", &ChaseView::distance)
      .Field("height", &ChaseView::height)
      .Field("side", &ChaseView::side)
      .Field("lookHeight", &ChaseView::lookHeight)
      .Field("lookAhead", &ChaseView::lookAhead);
}

}  // namespace vehicle
