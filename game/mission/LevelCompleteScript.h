#pragma once
// The level complete dialog: when it opens it pays the level reward plus the coins picked up,
// shows the time taken and the new balance, unlocks the environment's next level and plays the
// jingle. Next and replay store the level to play and reload the gameplay scene.
#include "engine/component.h"
#include "engine/ui/widgets.h"

namespace game {

class LevelCompleteScript : public engine::Component {
 public:
  int reward = 0;
  engine::Ref<engine::Text> allcoin;
  engine::Ref<engine::Text> timetocompleteLevel;
  engine::GameObjectRef LOADING;
  engine::GameObjectRef nextbutton;

  void OnEnable() override;

  void NextButtonEvent();
  void ReplayButtonEvent();

 private:
  void Leave(int levelToPlay);
  bool paid_ = false;
};

}  // namespace game
