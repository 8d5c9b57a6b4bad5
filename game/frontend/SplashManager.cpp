#include "game/frontend/SplashManager.h"

#include <cmath>

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_manager.h"
#include "engine/store/store.h"

namespace game {

void SplashManager::Start() {
  StartCoroutine(StartRoutine());
}

engine::Routine SplashManager::StartRoutine() {
  if (deletePrefs) engine::Store::Get().DeleteAll();
  co_await engine::WaitForSeconds(3);
  if (!loading_) StartCoroutine(LoadScene());
}

void SplashManager::LoadButton() {
  // One load of the menu at a time: a press while the automatic load runs changes nothing.
  if (loading_) return;
  StartCoroutine(LoadScene());
}

engine::Routine SplashManager::LoadScene() {
  loading_ = true;
  co_await engine::NextFrame();
  auto op = engine::SceneManager::LoadSceneAsync(1);
  op->allowSceneActivation = false;
  engine::LogDebug("Pro :" + std::to_string(op->progress()));
  while (!op->isDone()) {
    if (auto* t = m_Text.get())
      t->text = "Loading " + std::to_string(std::lround(op->progress() * 100)) + "%";
    if (op->progress() >= 0.9f) op->allowSceneActivation = true;
    co_await engine::NextFrame();
  }
  // A refused menu scene leaves the splash up; the load may be asked for again.
  loading_ = false;
}

HAULER_COMPONENT(SplashManager) {
  t.Field("deletePrefs", &SplashManager::deletePrefs)
      .Field("m_Text", &SplashManager::m_Text)
      .Op("LoadButton", &SplashManager::LoadButton);
}

}  // namespace game
