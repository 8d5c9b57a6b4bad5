#pragma once
// The gameplay scene's HUD and dialogs: the objective statement, the job dialogs of the
// objective chain, the pause menu, and the level complete, level failed and time-up dialogs.
// It owns the global time scale while dialogs are up and reports each play to analytics.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ui/widgets.h"

namespace game {

// The countdown's failure reason; the only failure after which more time is offered.
inline constexpr const char* kTimeUpReason = "Time up!";

class UIManagerObject : public engine::Component {
 public:
  static inline engine::Ref<UIManagerObject> instance;

  engine::GameObjectRef pauseMenu;
  engine::GameObjectRef levelCompleteMenu;
  engine::GameObjectRef levelFailMenu;
  engine::GameObjectRef timeupsDialog;
  engine::GameObjectRef ObjectivePanel;
  engine::Ref<engine::Text> objectiveText;
  engine::Ref<engine::Text> LevelfailSetment;
  std::string statment;  // failure reason held until the dialog opens
  engine::GameObjectRef ContinuePannel;
  engine::GameObjectRef Loading;
  engine::GameObjectRef drive_canvas;  // the touch-control canvas
  engine::Ref<engine::Text> timerText;
  float timer = 200;
  int currLevel = 0;
  std::vector<float> DelayTime;  // seconds before the statement, by level index
  std::vector<std::string> ObjectiveText = DefaultObjectiveText();
  // The failure dialog's button that offers more time; shown only after a time-up.
  engine::GameObjectRef continueOffer;

  // A visit ends once: after its completion is requested no failure shows, and while the
  // failure dialog shows no completion does.
  bool completionRequested() const { return completionRequested_; }

  // Any of the HUD's dialogs is up (statement, job dialog, pause, end of play, loading).
  bool DialogShowing() const { return !InPlay(); }

  static std::vector<std::string> DefaultObjectiveText();
  // "Mode " + environment + " Level " + level, from the store.
  static std::string ProgressionName();

  void Start() override;
  void OnEnable() override;
  // The pause input (a gamepad's Start) opens the pause menu in play and closes it again.
  void Update() override;
  // A player who looks away in play comes back to the pause menu, not to a moving truck.
  void OnApplicationFocus(bool hasFocus) override;

  // Called by the other mission components.
  void ShowDialog(std::string objectiveStatment);
  void ShowLevelCompleteAfter(float time);
  void ShowLevelFailAfter(float time, std::string LevelFailStatment);
  void ShowTimeUpAfter(float time);

  // Delayed operations.
  void ShowStatment();
  void ShowLevelComplete();
  void LevelFail();
  void ShowTimeUps();
  void ChangeTimeScale();

  // Button operations.
  void ShowPauseMenu();
  void HidePauseMenu();
  void DisableObjectivePanel();
  void RedirectHome();
  void RedirectToHome();
  void ReplayButtonEvent();
  void Reset();
  void ShowContinue();
  void HideContinue();
  void HideLevelComplete();

 private:
  bool FailureShowing() const;
  // A dialog other than the pause menu that pauses the game is up.
  bool OtherPauseShowing() const;
  bool InPlay() const;
  bool completionRequested_ = false;
  // False once a failure other than time-up was asked for: the truck is gone, more time is no use.
  bool onlyTimeUp_ = true;
  void HideControls();
  void ShowControls();
  void PlayClick();
  static void SetActive(const engine::GameObjectRef& g, bool on, const char* field);
};

}  // namespace game
