#pragma once
// Marks the Button on the same object as its dialog's close or back button. When the "back"
// input goes down (Escape, a gamepad's B), the topmost such button that a click at its centre
// would reach is pressed, once per frame: the dialog on top closes, and a dialog above it that
// has no back button keeps the ones below from reacting, as it would keep a click away.
#include "engine/component.h"

namespace engine {

class Button;

class BackButton : public Component {
 public:
  void Update() override;

  // Presses the topmost reachable back button of the current scene; false when none is.
  static bool PressTopmost();
};

}  // namespace engine
