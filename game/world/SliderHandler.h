#pragma once
// Copies UI slider values into statics any component can read without a slider reference; the
// forklift's fork lever reads Slider7Val.
#include "engine/component.h"
#include "engine/ui/widgets.h"

namespace game {

class SliderHandler : public engine::Component {
 public:
  engine::Ref<engine::Slider> slider1, slider2, slider3, slider4, slider5, slider6, slider7,
      slider8, slider9, slider10;

  // Shared by the whole game and kept across scene changes; 0 until a handler fires.
  static inline float Slider1Val = 0, Slider2Val = 0, Slider3Val = 0, Slider4Val = 0,
                      Slider5Val = 0, Slider6Val = 0, Slider7Val = 0, Slider8Val = 0,
                      Slider9Val = 0, Slider10Val = 0;

  // Bound to the sliders' value-changed events.
  void Slider1Value();
  void Slider2Value();
  void Slider3Value();
  void Slider4Value();
  void Slider5Value();
  void Slider6Value();
  void Slider7Value();
  void Slider8Value();
  void Slider9Value();
  void Slider10Value();
};

}  // namespace game
