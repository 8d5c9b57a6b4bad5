#include "app/attract_mode.h"

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/settings.h"
#include "engine/store/store.h"
#include "engine/time.h"
#include "engine/ui/ui_focus.h"
#include "game/autopilot/Autopilot.h"
#include "game/frontend/MainMenuManager.h"
#include "game/mission/UIManagerObject.h"
#include "packages/services/ad_sim.h"

namespace app {
namespace {

constexpr int kMenuScene = 1;
constexpr int kGameplayScene = 2;
constexpr int kLevels = 11;
constexpr int kEnvironments = 3;
constexpr float kShowEnd = 4;        // seconds the demo's end dialog stays before the menu
constexpr float kLongestDemo = 240;  // a demo that neither wins nor fails ends anyway

bool Showing(const engine::GameObjectRef& g) {
  return g && g->activeInHierarchy();
}

}  // namespace

float AttractIdleSeconds() {
  float v = engine::Settings::Get().GetFloat("attract.idle_seconds", 40.0f);
  if (!std::isfinite(v) || v < 0) {
    engine::LogWarning("settings: attract.idle_seconds must be 0 (off) or more seconds; using 40");
    return 40.0f;
  }
  return v;
}

AttractMode::~AttractMode() {
  End();
}

void AttractMode::End() {
  if (playing_) Stop(false);
}

bool AttractMode::OnMainMenu() const {
  if (engine::SceneManager::GetActiveScene().buildIndex != kMenuScene) return false;
  if (services::AdSim::showing()) return false;
  // The main menu's own screen is on top: no dialog, page or other canvas over it.
  engine::UiScreen* top = engine::UiFocus::Get().screen();
  return top && top->GetComponent<game::MainMenuManager>() != nullptr;
}

void AttractMode::Update(float realSeconds) {
  if (idleSeconds_ <= 0) return;
  if (!playing_) {
    idle_ = OnMainMenu() ? idle_ + realSeconds : 0;
    if (idle_ >= idleSeconds_) Start();
    return;
  }
  played_ += realSeconds;
  auto* ui = game::UIManagerObject::instance.get();
  bool over = ui && (Showing(ui->levelCompleteMenu) || Showing(ui->levelFailMenu) ||
                     Showing(ui->timeupsDialog));
  if (over && ended_ < 0) ended_ = 0;
  if (ended_ >= 0) ended_ += realSeconds;
  if (ended_ >= kShowEnd || played_ >= kLongestDemo) Stop();
}

bool AttractMode::OnInput(bool press) {
  idle_ = 0;
  if (!playing_) return false;
  if (press) Stop();
  return press;
}

void AttractMode::Start() {
  // Only a store whose every value is in its file can be set aside and reopened as it was.
  auto status = engine::Store::Get().status();
  if ((status != engine::Store::Status::Open && status != engine::Store::Status::Recovered) ||
      engine::Store::Get().saving() != engine::Store::Saving::Yes) {
    idle_ = 0;
    return;
  }
  const int level = 1 + demos_ % kLevels;
  const int environment = demos_ % kEnvironments;
  ++demos_;
  // The demo's own store: the file is closed (every write is already in it) and reopened after.
  const std::string vehicle = "SELECTEDPlayer";
  const int selected = engine::Store::Get().GetInt(vehicle, 0);
  engine::Store::OpenInMemory();
  auto& store = engine::Store::Get();
  store.SetInt("policy", 1);
  store.SetInt(vehicle, selected);
  store.SetString("Mode", "challange");
  store.SetInt("selectMode", environment);
  store.SetInt("LEVEL", level);
  services::AdSim::suppressed = true;
  // The demo drives itself: on-screen pedals would look like a player's hands on them.
  pointerWasInUse_ = engine::Input::pointerInUse();
  engine::Input::SetPointerInUse(false);
  playing_ = true;
  ended_ = -1;
  played_ = 0;
  idle_ = 0;
  engine::LogInfo("attract: the autopilot plays level " + std::to_string(level) +
                  " of environment " + std::to_string(environment));
  engine::SceneManager::LoadScene(kGameplayScene);
  game::Autopilot::Engage();
}

void AttractMode::Stop(bool toMenu) {
  playing_ = false;
  game::Autopilot::Disengage();
  engine::Store::Open(engine::DataDir());
  services::AdSim::suppressed = false;
  engine::Input::SetPointerInUse(pointerWasInUse_);
  engine::Time::timeScale = 1;
  if (!toMenu) return;
  engine::LogInfo("attract: back to the main menu");
  engine::SceneManager::LoadScene(kMenuScene);
}

}  // namespace app
