/*
 * Button handlers for two test screens, which switch panels by activating one object and
 * deactivating its counterpart. In the gameplay test, gameOn is active only while no result or
 * pause panel is meant to show. Two of the buttons load another scene instead.
 */
#include "game/ads/AdsTest_ZQ.h"

#include "engine/registry.h"
#include "engine/scene_manager.h"

namespace game {
namespace {

// An unset reference is skipped, so a scene may leave out panels.
void SetActive(const engine::GameObjectRef& g, bool on) {
  if (g) g->SetActive(on);
}

}  // namespace

void AdsTest_ZQ::BtnMainMenu() {
  SetActive(MainMenuPannel, true);
  SetActive(selectionPannel, false);
}
void AdsTest_ZQ::BtnSelection() {
  SetActive(MainMenuPannel, false);
  SetActive(selectionPannel, true);
}
void AdsTest_ZQ::BtnGamePlay() {
  engine::SceneManager::LoadScene(std::string("GamePlay"));
}

// Opens one overlay and hides the running game; the two handlers below follow the same pattern.
void GamePlayTest_ZQ::btnPause() {
  SetActive(pasuePannel, true);
  SetActive(gameOn, false);
}
void GamePlayTest_ZQ::btnGameOver() {
  SetActive(gameOverPannel, true);
  SetActive(gameOn, false);
}
void GamePlayTest_ZQ::btnGameSuccess() {
  SetActive(gameSuccessPannel, true);
  SetActive(gameOn, false);
}
// Closes all three overlays without asking which was open, so a single back button serves each of
// them.
void GamePlayTest_ZQ::btnBack() {
  SetActive(gameOverPannel, false);
  SetActive(gameSuccessPannel, false);
  SetActive(pasuePannel, false);
  SetActive(gameOn, true);
}
// gameOn stays as it is, since the scene is being left. The target is given by its build index, 1,
// and not by name.
void GamePlayTest_ZQ::btnBackMainMenu() {
  SetActive(gameOverPannel, false);
  SetActive(gameSuccessPannel, false);
  SetActive(pasuePannel, false);
  engine::SceneManager::LoadScene(1);
}

HAULER_COMPONENT(AdsTest_ZQ) {
  t.Field("MainMenuPannel", &AdsTest_ZQ::MainMenuPannel)
      .Field("selectionPannel", &AdsTest_ZQ::selectionPannel)
      .Op("BtnMainMenu", &AdsTest_ZQ::BtnMainMenu)
      .Op("BtnSelection", &AdsTest_ZQ::BtnSelection)
      .Op("BtnGamePlay", &AdsTest_ZQ::BtnGamePlay);
}

HAULER_COMPONENT(GamePlayTest_ZQ) {
  t.Field("pasuePannel", &GamePlayTest_ZQ::pasuePannel)
      .Field("gameOverPannel", &GamePlayTest_ZQ::gameOverPannel)
      .Field("gameSuccessPannel", &GamePlayTest_ZQ::gameSuccessPannel)
      .Field("gameOn", &GamePlayTest_ZQ::gameOn)
      .Op("btnPause", &GamePlayTest_ZQ::btnPause)
      .Op("btnGameOver", &GamePlayTest_ZQ::btnGameOver)
      .Op("btnGameSuccess", &GamePlayTest_ZQ::btnGameSuccess)
      .Op("btnBack", &GamePlayTest_ZQ::btnBack)
      .Op("btnBackMainMenu", &GamePlayTest_ZQ::btnBackMainMenu);
}

}  // namespace game
