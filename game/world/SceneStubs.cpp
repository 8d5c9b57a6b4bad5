/*
 * Registers the three empty components so that scene data can name them.
 */
#include "game/world/SceneStubs.h"

#include "engine/registry.h"

namespace game {

HAULER_COMPONENT(SetDogSpeed) {}
HAULER_COMPONENT(ScaleAnim) {}
HAULER_COMPONENT(ScaleAnimHand) {}

}  // namespace game
