#pragma once
// A short message near the bottom of the menu (a locked level or mode pressed): shown with its
// text, hidden again after `seconds`, or as soon as the screen it was raised over closes, so it
// never speaks over the next screen.
#include "engine/component.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/widgets.h"

namespace game {

class MenuNotice : public engine::Component {
 public:
  engine::Ref<engine::Text> text;
  float seconds = 1.8f;

  void Show(std::string message);
  void Hide();
  void Update() override;

 private:
  engine::Ref<engine::UiScreen> raisedOver_;
};

}  // namespace game
