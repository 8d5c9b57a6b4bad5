#pragma once
// A level button's best time: each time the button is activated, `label` shows the stored best
// time of level `ID` in the chosen environment ("BEST mm:ss"), or nothing before it is won.
#include "engine/component.h"
#include "engine/ui/widgets.h"

namespace game {

class BestTimeTile : public engine::Component {
 public:
  int ID = 1;
  engine::Ref<engine::Text> label;

  void OnEnable() override;
};

}  // namespace game
