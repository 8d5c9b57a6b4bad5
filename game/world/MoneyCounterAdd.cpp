#include "game/world/MoneyCounterAdd.h"

#include "engine/registry.h"

namespace game {

void MoneyCounterAdd::OnEnable() {}
void MoneyCounterAdd::OnDisable() {}
void MoneyCounterAdd::StartOn() {}
void MoneyCounterAdd::ScoreCounter() {}
engine::Routine MoneyCounterAdd::AddCoins() {
  co_return;
}
int MoneyCounterAdd::LevelReward(int) {
  return 0;
}

HAULER_COMPONENT(MoneyCounterAdd) {
  t.Field("numOfiteration", &MoneyCounterAdd::numOfiteration)
      .Field("rate", &MoneyCounterAdd::rate)
      .Field("coinsSource", &MoneyCounterAdd::coinsSource)
      .Field("coinsCountSound", &MoneyCounterAdd::coinsCountSound)
      .Field("rewradMoneyText", &MoneyCounterAdd::rewradMoneyText)
      .Field("tempMoney", &MoneyCounterAdd::tempMoney)
      .Field("startsObj", &MoneyCounterAdd::startsObj)
      .Field("AllButton", &MoneyCounterAdd::AllButton)
      .Field("reward", &MoneyCounterAdd::reward)
      .Op("StartOn", &MoneyCounterAdd::StartOn)
      .Op("ScoreCounter", &MoneyCounterAdd::ScoreCounter);
}

}  // namespace game
