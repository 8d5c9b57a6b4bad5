#pragma once
// A text label in the 3D world, drawn facing the viewer over its object (position labels above
// racers, signs). `characterSize` is the height of a line in metres. Like any 3D text it is hidden
// behind walls and buildings; moving things (vehicles, crates) do not hide it.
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

  Vec3 anchor() const;  // where it is drawn, in the world
  // Whether still geometry that is not part of the label's own object tree stands between `eye`
  // and the label.
  bool HiddenFrom(Vec3 eye) const;
};

}  // namespace engine
