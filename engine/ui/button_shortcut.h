#pragma once
// A key (or gamepad button) for an on-screen button: pressing the bound action presses the button
// while it could be clicked. The button's label names the first key, so a desktop player sees it.
#include <string>

#include "engine/component.h"
#include "engine/ui/widgets.h"

namespace engine {

class ButtonShortcut : public Component {
 public:
  std::string action;  // a button action of the controls ("flip", ...)
  Ref<Text> label;     // gets "  KEY" after its text; empty leaves the label alone

  void Start() override;
  void Update() override;

 private:
  std::string base_;
};

}  // namespace engine
