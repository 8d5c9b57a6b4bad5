#include "game/mission/ObjectiveHandler.h"

#include "engine/registry.h"

namespace game {

void ObjectiveHandler::Awake() {
  instance = this;
}
void ObjectiveHandler::Start() {
  Started = false;
}
void ObjectiveHandler::Update() {}
void ObjectiveHandler::InitObjeiveMech() {
  Started = true;
  Progress = 0;
}
void ObjectiveHandler::Progressed() {
  ++Progress;
}
void ObjectiveHandler::level_caseScenerio() {}
void ObjectiveHandler::SetTerget() {}
void ObjectiveHandler::VehicleMakeActive() {}
void ObjectiveHandler::VehicleMakeActiveLevel9() {}
void ObjectiveHandler::EnableIt() {}

int ObjectiveHandler::LevelIndexFor(int storedLevel) {
  return storedLevel - 1 < 11 ? storedLevel - 1 : 0;
}

HAULER_COMPONENT(ObjectiveHandler) {
  t.Field("AllObjectives", &ObjectiveHandler::AllObjectives)
      .Field("drive_Camera", &ObjectiveHandler::drive_Camera)
      .Field("toFade", &ObjectiveHandler::toFade)
      .Field("currentLevel", &ObjectiveHandler::currentLevel)
      .Field("Started", &ObjectiveHandler::Started)
      .Field("Progress", &ObjectiveHandler::Progress)
      .Field("fading", &ObjectiveHandler::fading)
      .Field("fadeIn", &ObjectiveHandler::fadeIn)
      .Field("fadeOut", &ObjectiveHandler::fadeOut)
      .Field("selectedPlayer", &ObjectiveHandler::selectedPlayer)
      .Op("InitObjeiveMech", &ObjectiveHandler::InitObjeiveMech)
      .Op("Progressed", &ObjectiveHandler::Progressed)
      .Op("level_caseScenerio", &ObjectiveHandler::level_caseScenerio)
      .Op("SetTerget", &ObjectiveHandler::SetTerget)
      .Op("VehicleMakeActive", &ObjectiveHandler::VehicleMakeActive)
      .Op("VehicleMakeActiveLevel9", &ObjectiveHandler::VehicleMakeActiveLevel9)
      .Op("EnableIt", &ObjectiveHandler::EnableIt);
}

}  // namespace game
