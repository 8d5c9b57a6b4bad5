#pragma once
// Conversions between the 1280 x 720 design space and the screen, in single precision and in
// this order of operations; and two bulk switches for lists of objects.
#include <vector>

#include "engine/game_object.h"

namespace game {

class AppController_ZQ {
 public:
  static float getMWidth(float p);
  static float getMHeight(float p);
  static float getRWidth(float p);
  static float getRHeight(float p);
  static void ButtonsOff(const std::vector<engine::GameObject*>& objects, bool flag);
  // This engine has no 2D physics: the objects' colliders stand in for their 2D colliders.
  static void CollidersOff(const std::vector<engine::GameObject*>& objects, bool flag);
};

}  // namespace game
