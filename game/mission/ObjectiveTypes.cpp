/*
 * Ties the members of the three nested objective records to the string keys used in scene data, so
 * both spellings must stay in step.
 */
#include "game/mission/ObjectiveTypes.h"

#include "engine/field_codec.h"

namespace game {

HAULER_RECORD(AssociatedObject) {
  r.Field("DisableOnNext", &AssociatedObject::DisableOnNext)
      .Field("AObject", &AssociatedObject::AObject);
}

HAULER_RECORD(Objective) {
  r.Field("type", &Objective::type).Field("AsociatedObjects", &Objective::AsociatedObjects);
}

HAULER_RECORD(Level) {
  r.Field("All", &Level::All);
}

}  // namespace game
