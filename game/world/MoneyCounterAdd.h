#pragma once
// The coin count-up of the level complete panel: counts the run's coins and the level reward up
// on two texts with a tick, then shows the panel's buttons and pauses the game. It only animates
// figures; the balance is paid by LevelCompleteScript when the panel opens.
#include <memory>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/routine.h"
#include "engine/ui/widgets.h"

namespace game {

class MoneyCounterAdd : public engine::Component {
 public:
  int numOfiteration = 0;
  float rate = 0.05f;  // seconds of game time between two ticks
  engine::Ref<engine::AudioSource> coinsSource;
  std::shared_ptr<engine::AudioClip> coinsCountSound;
  std::vector<engine::Ref<engine::Text>> rewradMoneyText;  // 0: coins collected, 1: reward
  std::vector<int> addCointList;
  int tempMoney = 0;
  engine::GameObjectRef startsObj;
  engine::GameObjectRef AllButton;
  int reward = 0;

  void OnEnable() override;
  void OnDisable() override;

  void StartOn();       // delayed call: shows startsObj
  void ScoreCounter();  // delayed call: starts AddCoins
  engine::Routine AddCoins();

  // The reward of a stored level number from the mission controller's table; 0 when the table
  // has no entry for it (logged) rather than reading past its end.
  static int LevelReward(int level);

 private:
  void SetFigure(size_t index, int value);
};

}  // namespace game
