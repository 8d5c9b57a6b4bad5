/*
 * Start caches the object's MeshRenderer, and Update derives the offset from total game time
 * rather than adding steps, so frame rate causes no drift: 3 s at 0.5 gives 1.5.
 */
#include "game/world/Aniamtion.h"

#include "engine/registry.h"
#include "engine/time.h"

namespace game {

void Aniamtion::Start() {
  rend = engine::Ref<engine::MeshRenderer>(GetComponent<engine::MeshRenderer>());
}

void Aniamtion::Update() {
  if (rend && rend->material)
    rend->material->mainTextureOffset = {engine::Time::time * scrollSpeed, 0};
}

HAULER_COMPONENT(Aniamtion) {
  t.Field("scrollSpeed", &Aniamtion::scrollSpeed);
}

}  // namespace game
