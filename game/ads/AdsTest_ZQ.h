#pragma once
// The ad test menu: switches between a menu panel and a selection panel (each may carry an ad
// point) and opens the test gameplay scene.
#include "engine/component.h"
#include "engine/game_object.h"

namespace game {

class AdsTest_ZQ : public engine::Component {
 public:
  engine::GameObjectRef MainMenuPannel;
  engine::GameObjectRef selectionPannel;

  void BtnMainMenu();
  void BtnSelection();
  void BtnGamePlay();
};

class GamePlayTest_ZQ : public engine::Component {
 public:
  engine::GameObjectRef pasuePannel;
  engine::GameObjectRef gameOverPannel;
  engine::GameObjectRef gameSuccessPannel;
  engine::GameObjectRef gameOn;

  void btnPause();
  void btnGameOver();
  void btnGameSuccess();
  void btnBack();
  void btnBackMainMenu();
};

}  // namespace game
