#pragma once
// Moves the Slider on the same object from a named input axis, so a lever that the mouse drags
// can also be pushed from keys or a stick. It works in unscaled time, like a drag, and calls the
// slider's bindings the same way.
#include <limits>
#include <string>

#include "engine/component.h"

namespace engine {

class SliderInput : public Component {
 public:
  std::string axis;             // input axis name; -1..1
  float speed = 2;              // slider units per second at full deflection
  bool returnToCentre = false;  // once the axis is let go, glide back to the middle of the range

  void Update() override;

 private:
  // Unrounded position, so small steps add up on a whole-number slider.
  float position_ = 0;
  // The value this component last left the slider at; NaN until it first moves it.
  float leftAt_ = std::numeric_limits<float>::quiet_NaN();
  // Only a push from the axis is undone on release, never a drag the pointer still holds.
  bool pushed_ = false;
};

}  // namespace engine
