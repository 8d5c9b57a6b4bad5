/*
 * Passes the integer given to the registered PlayAnimation op to the animator on the same object;
 * without an animator the call does nothing.
 */
#include "game/world/PlayerAnimationController.h"

#include "engine/registry.h"
#include "engine/render_data/render_data.h"

namespace game {

void PlayerAnimationController::PlayAnimation(int animValue) {
  if (auto* anim = GetComponent<engine::Animator>()) anim->SetInteger("param", animValue);
}

HAULER_COMPONENT(PlayerAnimationController) {
  t.Op("PlayAnimation", &PlayerAnimationController::PlayAnimation);
}

}  // namespace game
