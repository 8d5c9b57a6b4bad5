#pragma once
// Beside the level complete dialog's payout: when the dialog opens, the time the level took (the
// selected vehicle's level clock) is kept as the best time of this level in this environment
// when it is faster, the best is shown, and `newBest` is shown only when an earlier best was
// beaten.
#include "engine/component.h"
#include "engine/ui/widgets.h"

namespace game {

class LevelBestTime : public engine::Component {
 public:
  engine::Ref<engine::Text> bestTime;
  engine::GameObjectRef newBest;

  void OnEnable() override;

 private:
  bool recorded_ = false;
};

}  // namespace game
