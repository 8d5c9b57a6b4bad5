/*
 * Scales lengths between design units and screen pixels by way of a percentage, and switches lists
 * of objects or their colliders.
 */
#include "game/ads/AppController_ZQ.h"

#include "engine/physics/collider.h"
#include "engine/screen.h"

namespace game {

// On a screen 1920 wide, 640 is 50 percent of 1280 and becomes 960.
float AppController_ZQ::getMWidth(float p) {
  return ((p * 100.0f) / 1280.0f) / 100.0f * float(engine::Screen::width);
}
float AppController_ZQ::getMHeight(float p) {
  return ((p * 100.0f) / 720.0f) / 100.0f * float(engine::Screen::height);
}
// The reverse of getMWidth: 960 on the same screen becomes 640. The screen width must not be zero.
float AppController_ZQ::getRWidth(float p) {
  return ((p * 100.0f) / float(engine::Screen::width)) / 100.0f * 1280.0f;
}
float AppController_ZQ::getRHeight(float p) {
  return ((p * 100.0f) / float(engine::Screen::height)) / 100.0f * 720.0f;
}

// The flag is the new state, so true switches the objects on. Null entries are skipped.
void AppController_ZQ::ButtonsOff(const std::vector<engine::GameObject*>& objects, bool flag) {
  for (engine::GameObject* g : objects)
    if (g) g->SetActive(flag);
}

void AppController_ZQ::CollidersOff(const std::vector<engine::GameObject*>& objects, bool flag) {
  for (engine::GameObject* g : objects)
    if (g)
      for (engine::Collider* c : g->GetComponents<engine::Collider>()) c->SetEnabled(flag);
}

}  // namespace game
