/*
 * Turns a collision with a masked layer into a delayed failure request to the HUD controller; it
 * keeps no state, so repeated contacts repeat the request.
 */
#include "game/mission/PropsTrigger.h"

#include "engine/log.h"
#include "engine/physics/collision.h"
#include "engine/registry.h"
#include "game/mission/UIManagerObject.h"

namespace game {

void PropsTrigger::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (!other || !layermask.Contains(other->layer)) return;
  engine::LogDebug("Collision with " + other->name);
  // UIManagerObject ignores the request once completion was requested, so cargo falling after the
  // finish costs nothing.
  if (UIManagerObject::instance)
    UIManagerObject::instance->ShowLevelFailAfter(
        0.5f, "Drive carefully Dont Let Loaded Cars fall down.");
  else
    engine::LogError("PropsTrigger: no HUD controller to fail the level");
  engine::LogDebug("LevelFail Here");
}

HAULER_COMPONENT(PropsTrigger) {
  t.Field("layermask", &PropsTrigger::layermask);
}

}  // namespace game
