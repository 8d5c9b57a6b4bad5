#pragma once
// A panel the menu opens and closes with a click (the coin offers).
#include "engine/component.h"

namespace game {

class MenuPanel : public engine::Component {
 public:
  void Show();
  void Hide();
};

}  // namespace game
