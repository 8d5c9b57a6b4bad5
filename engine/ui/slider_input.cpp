/*
 * Each frame turns the axis reading into a shift of position_, clamps it to the slider's range and
 * hands it to SetValue. With the axis at zero it either glides to the middle after a push or
 * leaves the slider alone.
 */
#include "engine/ui/slider_input.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "engine/ui/widgets.h"

namespace engine {

void SliderInput::Update() {
  Slider* slider = GetComponent<Slider>();
  if (!slider || !slider->interactable || !slider->isActiveAndEnabled() || axis.empty()) {
    pushed_ = false;
    return;
  }
  // Moved by a drag or by game code since our last step: carry on from there.
  if (slider->value() != leftAt_) position_ = slider->value();

  float lo = std::min(slider->minValue, slider->maxValue);
  float hi = std::max(slider->minValue, slider->maxValue);
  // Uses the size of speed alone: a negative speed reverses the axis, but the glide must still
  // head for the centre.
  float step = std::fabs(speed) * Time::unscaledDeltaTime;
  float a = Input::GetAxis(axis);
  if (a != 0) {
    position_ += a * speed * Time::unscaledDeltaTime;
    pushed_ = true;
  } else if (returnToCentre && pushed_) {
    float centre = (lo + hi) / 2;
    position_ = position_ > centre ? std::max(centre, position_ - step)
                                   : std::min(centre, position_ + step);
    if (position_ == centre) pushed_ = false;
  } else {
    return;
  }
  position_ = Clamp(position_, lo, hi);
  slider->SetValue(position_);
  // Read back because SetValue may round; storing position_ would look like an outside move next
  // frame.
  leftAt_ = slider->value();
}

HAULER_COMPONENT(SliderInput) {
  t.Field("axis", &SliderInput::axis)
      .Field("speed", &SliderInput::speed)
      .Field("returnToCentre", &SliderInput::returnToCentre);
}

}  // namespace engine
