#include "game/mission/LevelCompleteScript.h"

#include "engine/registry.h"

namespace game {

void LevelCompleteScript::OnEnable() {}
void LevelCompleteScript::NextButtonEvent() {}
void LevelCompleteScript::ReplayButtonEvent() {}

HAULER_COMPONENT(LevelCompleteScript) {
  t.Field("reward", &LevelCompleteScript::reward)
      .Field("allcoin", &LevelCompleteScript::allcoin)
      .Field("timetocompleteLevel", &LevelCompleteScript::timetocompleteLevel)
      .Field("LOADING", &LevelCompleteScript::LOADING)
      .Field("nextbutton", &LevelCompleteScript::nextbutton)
      .Op("NextButtonEvent", &LevelCompleteScript::NextButtonEvent)
      .Op("ReplayButtonEvent", &LevelCompleteScript::ReplayButtonEvent);
}

}  // namespace game
