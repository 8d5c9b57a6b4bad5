#pragma once
// A text label in the 3D world, drawn facing the viewer over its object (position labels above
// racers, signs). `characterSize` is the height of a line in metres.
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class TextMesh : public Component {
 public:
  std::string text;
  float characterSize = 1.0f;
  Color color = {1, 1, 1, 1};
  Vec3 offset = {0, 0, 0};  // above the object, in world metres
};

}  // namespace engine
