/*
 * Enabling the panel stores the coins and the level reward in addCointList, sets the time scale to
 * 1 and schedules two delayed calls: StartOn at 0.5 s and ScoreCounter at 3 s. ScoreCounter starts
 * the AddCoins coroutine, which counts the entries up one after the other, shows the buttons and
 * sets the time scale to 0.
 */
#include "game/world/MoneyCounterAdd.h"

#include <string>

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "game/core/PrefsManager.h"
#include "game/mission/LevelManger.h"

namespace game {

namespace {
int CoinsCollected() {
  auto* manager = LevelManger::instance.get();
  return manager ? manager->coinsCounter : 0;
}
}  // namespace

int MoneyCounterAdd::LevelReward(int level) {
  auto* manager = LevelManger::instance.get();
  if (!manager) {
    engine::LogError("Level reward: no mission controller in the scene; paying 0");
    return 0;
  }
  const int index = level - 1;
  // Level numbers count from 1, so level 1 reads reward[0], while level 0 gives index -1 and is
  // refused. The size is cast to int to keep the comparison signed.
  if (index < 0 || index >= static_cast<int>(manager->reward.size())) {
    engine::LogWarning("Level reward: LevelManger.reward has no entry for level " +
                       std::to_string(level) + " (" + std::to_string(manager->reward.size()) +
                       " entries); paying 0");
    return 0;
  }
  return manager->reward[index];
}

void MoneyCounterAdd::OnEnable() {
  // A fresh activation starts the sequence from the beginning; calls left from an earlier one
  // would otherwise fire into this one.
  CancelInvoke();
  reward = LevelReward(PrefsManager::GetCurrentLevel());
  addCointList.clear();
  addCointList.push_back(CoinsCollected());
  addCointList.push_back(reward);
  // The waits in AddCoins run on game time, so a scale left at 0 would hold the count at its first
  // tick.
  engine::Time::timeScale = 1;
  Invoke("StartOn", 0.5f);
  Invoke("ScoreCounter", 3.0f);
}

void MoneyCounterAdd::OnDisable() {
  // A hidden panel neither shows its star nor starts counting later.
  CancelInvoke();
}

void MoneyCounterAdd::StartOn() {
  if (startsObj) startsObj->SetActive(true);
}

void MoneyCounterAdd::ScoreCounter() {
  StartCoroutine(AddCoins());
}

// A missing text is skipped, so the count keeps its timing and still reaches the buttons and the
// pause.
void MoneyCounterAdd::SetFigure(size_t index, int value) {
  if (index < rewradMoneyText.size() && rewradMoneyText[index])
    rewradMoneyText[index]->text = std::to_string(value);
}

engine::Routine MoneyCounterAdd::AddCoins() {
  for (size_t i = 0; i < addCointList.size(); ++i) {
    tempMoney = 0;
    // Overwrites whatever value the registered field was given: the coins take 3 ticks and the
    // reward 30, which is 0.15 s and 1.5 s at the default rate.
    numOfiteration = i == 0 ? 3 : 30;
    // C++ division truncates toward zero and % keeps the sign of the entry, so every entry ends
    // on its exact value once the remainder is added.
    const int conut = addCointList[i] / numOfiteration;
    const int reminder = addCointList[i] % numOfiteration;
    for (int j = 0; j < numOfiteration; ++j) {
      if (coinsSource) coinsSource->PlayOneShot(coinsCountSound);
      tempMoney += conut;
      SetFigure(i, tempMoney);
      co_await engine::WaitForSeconds(rate);
    }
    // A reward of 500 climbs in thirty steps of 16 to 480, then gains its remainder of 20 here. An
    // amount below the tick count, such as 20 over 30, shows 0 until this point.
    tempMoney += reminder;
    SetFigure(i, tempMoney);
    if (coinsSource) coinsSource->Stop();
  }
  if (AllButton) AllButton->SetActive(true);
  // The coins are read afresh, so a counter that changed during the animation still ends on its
  // current value.
  SetFigure(0, CoinsCollected());
  SetFigure(1, reward);
  addCointList.clear();
  engine::Time::timeScale = 0;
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
      .Probe("addCointList", [](const MoneyCounterAdd& m) { return m.addCointList; })
      .Op("StartOn", &MoneyCounterAdd::StartOn)
      .Op("ScoreCounter", &MoneyCounterAdd::ScoreCounter);
}

}  // namespace game
