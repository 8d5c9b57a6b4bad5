/*
 * Start caches the renderer and Update derives the offset from total game time instead of adding
 * steps, so no error builds up: speed 0.5 gives -2 at 4 s.
 */
#include "game/world/WaterAnimation.h"

#include "engine/registry.h"
#include "engine/time.h"

namespace game {

void WaterAnimation::Start() {
  rend = engine::Ref<engine::MeshRenderer>(GetComponent<engine::MeshRenderer>());
}

void WaterAnimation::Update() {
  if (rend && rend->material)
    rend->material->mainTextureOffset = {0, -engine::Time::time * scrollSpeed};
}

HAULER_COMPONENT(WaterAnimation) {
  t.Field("scrollSpeed", &WaterAnimation::scrollSpeed);
}

}  // namespace game
