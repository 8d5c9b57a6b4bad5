/*
 * Ten handlers without arguments each pass their own slider, static and field name to Copy, which
 * does the checking and the transfer. The statics belong to no instance, so when several handlers
 * exist, the last one to fire sets the value that readers see.
 */
#include "game/world/SliderHandler.h"

#include "engine/log.h"
#include "engine/registry.h"

namespace game {

namespace {
// A handler bound without its slider keeps the last value rather than failing the binding.
void Copy(const engine::Ref<engine::Slider>& slider, float& out, const char* which) {
  // With no slider the static is left alone: it stays 0 if nothing has written it yet, otherwise
  // it holds the earlier value, possibly from another scene. The field name tells the log which of
  // the ten is unset.
  if (!slider) {
    engine::LogWarning(std::string("SliderHandler: ") + which + " is not set");
    return;
  }
  // The value is stored as the slider gives it, with no scaling or clamping here, so readers
  // depend on the range set on the slider.
  out = slider->value();
}
}  // namespace

// The value is read from the slider at the time of the call, so the handler can also be run by
// hand to refresh the static.
void SliderHandler::Slider1Value() {
  Copy(slider1, Slider1Val, "slider1");
}
void SliderHandler::Slider2Value() {
  Copy(slider2, Slider2Val, "slider2");
}
void SliderHandler::Slider3Value() {
  Copy(slider3, Slider3Val, "slider3");
}
void SliderHandler::Slider4Value() {
  Copy(slider4, Slider4Val, "slider4");
}
void SliderHandler::Slider5Value() {
  Copy(slider5, Slider5Val, "slider5");
}
void SliderHandler::Slider6Value() {
  Copy(slider6, Slider6Val, "slider6");
}
void SliderHandler::Slider7Value() {
  Copy(slider7, Slider7Val, "slider7");
}
void SliderHandler::Slider8Value() {
  Copy(slider8, Slider8Val, "slider8");
}
void SliderHandler::Slider9Value() {
  Copy(slider9, Slider9Val, "slider9");
}
void SliderHandler::Slider10Value() {
  Copy(slider10, Slider10Val, "slider10");
}

// The Op names are the strings by which the handlers are called, so they must stay in step with
// the bindings. The probe ignores its instance because Slider7Val is static.
HAULER_COMPONENT(SliderHandler) {
  t.Field("slider1", &SliderHandler::slider1)
      .Field("slider2", &SliderHandler::slider2)
      .Field("slider3", &SliderHandler::slider3)
      .Field("slider4", &SliderHandler::slider4)
      .Field("slider5", &SliderHandler::slider5)
      .Field("slider6", &SliderHandler::slider6)
      .Field("slider7", &SliderHandler::slider7)
      .Field("slider8", &SliderHandler::slider8)
      .Field("slider9", &SliderHandler::slider9)
      .Field("slider10", &SliderHandler::slider10)
      .Probe("Slider7Val", [](const SliderHandler&) { return SliderHandler::Slider7Val; })
      .Op("Slider1Value", &SliderHandler::Slider1Value)
      .Op("Slider2Value", &SliderHandler::Slider2Value)
      .Op("Slider3Value", &SliderHandler::Slider3Value)
      .Op("Slider4Value", &SliderHandler::Slider4Value)
      .Op("Slider5Value", &SliderHandler::Slider5Value)
      .Op("Slider6Value", &SliderHandler::Slider6Value)
      .Op("Slider7Value", &SliderHandler::Slider7Value)
      .Op("Slider8Value", &SliderHandler::Slider8Value)
      .Op("Slider9Value", &SliderHandler::Slider9Value)
      .Op("Slider10Value", &SliderHandler::Slider10Value);
}

}  // namespace game
