/*
 * Runs the dialogs of a level from the opening statement to win, failure or time-up, plus the
 * pause menu and the ways out of the scene. Other components request an ending with a delay;
 * Invoke then opens the dialog by method name. completionRequested_ decides between win and
 * failure: once a win is accepted, later failures are refused, and once the failure dialog is up,
 * a win is refused. Time::timeScale and the driving controls are shared by the dialogs, so each
 * method that opens or closes one must leave both in a matching state.
 */
#include "game/mission/UIManagerObject.h"

#include "engine/audio/audio_source.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "game/ads/AdMob_ZQ.h"
#include "game/core/PrefsManager.h"
#include "game/core/SoundManager.h"
#include "packages/services/analytics.h"

namespace game {
namespace {

using engine::Time;

bool FreeMode() {
  return PrefsManager::GetGameMode() == "free";
}

// Levels whose statement waits for their intro before it pauses the game.
bool DelaysStatement(int level) {
  // OnEnable relies on these levels being 1 or higher when it indexes DelayTime with level - 1.
  return level == 1 || level == 3 || level == 4 || level == 6;
}

// Index into ObjectiveText, counted from 0: in the default list this is the second of the three
// coin texts.
constexpr int kFreeModeEntry = 11;

}  // namespace

// Entry n - 1 belongs to stored level n, so level 4 gets entry 3, the forklift loading job.
// Entries 0 to 9 are the jobs and 10 to 12 the coin text; ShowStatment needs entry 11 to exist for
// free mode.
std::vector<std::string> UIManagerObject::DefaultObjectiveText() {
  const std::string coins =
      " Collect coins while practicing your driving skills and dont let loaded cars fell down.";
  return {
      "Get behind the wheels and load the cars to the trailor truck.",
      "Another Driving job ? Transport loaded cars to the destination.",
      "Get behind the wheels and unloads the cars from the trailor truck.",
      "Another job ? Load Cars on Trailor truck using Forklift.",
      "Another Driving job ? Transport loaded cars to the destination.",
      "UnLoad Cars from Trailor truck using Forklift.",
      "Get behind the wheels and load the cars to the trailor truck.",
      "Another job ? Load Cars on Trailor truck using Forklift.",
      "Get behind the wheels and load the cars to the trailor truck.",
      "Another job ? Load Cars on Trailor truck using Forklift.",
      coins,
      coins,
      coins,
  };
}

// Reads the store at each call, giving for example "Mode 1 Level 4". The start, complete and fail
// events share this name, so they line up as long as the stored mode and level stay the same
// during play.
std::string UIManagerObject::ProgressionName() {
  return "Mode " + std::to_string(PrefsManager::GetLevelMode()) + " Level " +
         std::to_string(PrefsManager::GetCurrentLevel());
}

// An unassigned reference costs a warning and nothing else, so a scene without one of the dialogs
// still runs the rest of the calling method. The field text is used just for that warning.
void UIManagerObject::SetActive(const engine::GameObjectRef& g, bool on, const char* field) {
  if (g) {
    g->SetActive(on);
    return;
  }
  engine::LogWarning(std::string("UIManagerObject: '") + field + "' is not assigned");
}

void UIManagerObject::HideControls() {
  SetActive(drive_canvas, false, "drive_canvas");
}
void UIManagerObject::ShowControls() {
  SetActive(drive_canvas, true, "drive_canvas");
}

void UIManagerObject::PlayClick() {
  if (auto* sm = SoundManager::Instance.get()) sm->PlayOneShotSounds(sm->click);
}

// --- start -------------------------------------------------------------------------------------

void UIManagerObject::Start() {
  // 1.
  instance = this;
  currLevel = PrefsManager::GetCurrentLevel();
  // 2.
  if (timerText) timerText->text = engine::ValueText(timer);
  // 3.
  engine::AudioListener::SetVolume(PrefsManager::GetSound());
  // 4.
  if (auto* sm = SoundManager::Instance.get())
    sm->PlayAudio(sm->BgSound);
  else
    engine::LogWarning("UIManagerObject: no sound manager, gameplay music not started");
  // 5.
  services::Analytics::ProgressionEvent(services::ProgressionStatus::Start, ProgressionName());
  // No banner over play, wherever it was asked for: it would cover the driving controls.
  AdMob_ZQ::DestroyBanner();
}

void UIManagerObject::OnEnable() {
  // Runs before Start on the first activation, so the level comes from the store.
  int level = PrefsManager::GetCurrentLevel();
  if (DelaysStatement(level) && !FreeMode()) {
    float delay = 0;
    // Level 3 reads DelayTime[2], for example; a list that is too short leaves the delay at 0.
    if (level - 1 < int(DelayTime.size())) {
      delay = DelayTime[level - 1];
    } else {
      engine::LogWarning("UIManagerObject: no DelayTime entry for level " + std::to_string(level) +
                         "; the statement shows at once");
    }
    // The game runs with the controls hidden while the intro plays; ShowStatment then stops it.
    Time::timeScale = 1;
    Invoke("ShowStatment", delay);
    HideControls();
  } else {
    ShowStatment();
  }
}

// Picks the opening text, then pauses until DisableObjectivePanel is called. Free mode uses its
// fixed entry whatever level is stored; otherwise level 2 gives entry 1, and a level outside the
// list gives entry 0. If the chosen entry does not exist the panel still opens, with the text it
// already had.
void UIManagerObject::ShowStatment() {
  size_t entry = kFreeModeEntry;
  if (!FreeMode()) {
    int level = PrefsManager::GetCurrentLevel();
    if (level >= 1 && level - 1 < int(ObjectiveText.size())) {
      entry = size_t(level - 1);
    } else {
      // Such a level plays as level 1 (the level index rule), so it gets level 1's statement.
      engine::LogWarning("UIManagerObject: no statement for level " + std::to_string(level) +
                         "; showing level 1's");
      entry = 0;
    }
  }
  if (objectiveText) {
    if (entry < ObjectiveText.size())
      objectiveText->text = ObjectiveText[entry];
    else
      engine::LogWarning("UIManagerObject: ObjectiveText has no entry " + std::to_string(entry));
  }
  Time::timeScale = 0;
  SetActive(ObjectivePanel, true, "ObjectivePanel");
  HideControls();
}

// Closes the panel for both ShowStatment and ShowDialog, undoing the pause and the hidden controls
// that each of them sets.
void UIManagerObject::DisableObjectivePanel() {
  Time::timeScale = 1;
  SetActive(ObjectivePanel, false, "ObjectivePanel");
  ShowControls();
}

// --- called by other components ----------------------------------------------------------------

void UIManagerObject::ShowDialog(std::string objectiveStatment) {
  if (objectiveText) objectiveText->text = std::move(objectiveStatment);
  Time::timeScale = 0;
  SetActive(ObjectivePanel, true, "ObjectivePanel");
  HideControls();
}

bool UIManagerObject::FailureShowing() const {
  // Tests the whole hierarchy: a menu that is switched on under an inactive parent does not count
  // as showing, nor does an unassigned one.
  return levelFailMenu && levelFailMenu->activeInHierarchy();
}

// The win is recorded now and not when the dialog opens, which closes the waiting time to
// failures. A failure that was requested earlier but is not yet on screen loses to the win; one
// already on screen keeps it out.
void UIManagerObject::ShowLevelCompleteAfter(float time) {
  if (FailureShowing()) {
    engine::LogDebug("UIManagerObject: the level has failed; completion ignored");
    return;
  }
  // Won: a failure still pending (time running out during the count-up, cargo falling after
  // the finish) must not show over the complete dialog or be reported.
  completionRequested_ = true;
  CancelInvoke("LevelFail");
  Invoke("ShowLevelComplete", time);
}

void UIManagerObject::ShowLevelFailAfter(float time, std::string LevelFailStatment) {
  if (completionRequested_) {
    engine::LogDebug("UIManagerObject: the level is complete; failure ignored");
    return;
  }
  // This method just clears the flag and never sets it, so a crash followed by time running out
  // still counts as more than a time-up and LevelFail keeps the continue offer hidden.
  if (LevelFailStatment != kTimeUpReason) onlyTimeUp_ = false;
  // A later request replaces the reason of one still pending: both show the later text.
  statment = std::move(LevelFailStatment);
  Invoke("LevelFail", time);
}

// Free mode's ending. It leaves completionRequested_ and the failure text alone.
void UIManagerObject::ShowTimeUpAfter(float time) {
  Invoke("ShowTimeUps", time);
}

// --- end-of-play dialogs -----------------------------------------------------------------------

void UIManagerObject::ShowLevelComplete() {
  // The checks of ShowLevelCompleteAfter are repeated because this method is also registered as an
  // operation and can be called without it.
  if (FailureShowing()) {
    engine::LogDebug("UIManagerObject: the level has failed; completion not shown");
    return;
  }
  completionRequested_ = true;
  CancelInvoke("LevelFail");
  // No pause here: the coin count-up on the dialog pauses the game when its count ends.
  SetActive(levelCompleteMenu, true, "levelCompleteMenu");
  HideControls();
  services::Analytics::ProgressionEvent(services::ProgressionStatus::Complete, ProgressionName());
}

void UIManagerObject::LevelFail() {
  // Second guard beside CancelInvoke, for a direct call after the win has been accepted.
  if (completionRequested_) return;
  SetActive(levelFailMenu, true, "levelFailMenu");
  // More time only helps when the clock ran out: a crash has already put the truck away.
  if (continueOffer) continueOffer->SetActive(onlyTimeUp_);
  if (LevelfailSetment) LevelfailSetment->text = statment;
  Time::timeScale = 0;
  services::Analytics::ProgressionEvent(services::ProgressionStatus::Fail, ProgressionName());
  HideControls();
}

void UIManagerObject::ShowTimeUps() {
  SetActive(timeupsDialog, true, "timeupsDialog");
  Time::timeScale = 0;
  HideControls();
}

// --- pause -------------------------------------------------------------------------------------

bool UIManagerObject::InPlay() const {
  for (const engine::GameObjectRef* g :
       {&pauseMenu, &levelCompleteMenu, &levelFailMenu, &timeupsDialog, &ObjectivePanel,
        &ContinuePannel, &Loading})
    if (*g && (*g)->activeInHierarchy()) return false;
  return true;
}

void UIManagerObject::Update() {
  if (!engine::Input::GetButtonDown(engine::button::kPause)) return;
  // Closing is tested first, so the same button toggles the menu. While another dialog is up the
  // press is ignored, because InPlay is false.
  if (pauseMenu && pauseMenu->activeInHierarchy())
    HidePauseMenu();
  else if (InPlay())
    ShowPauseMenu();
}

void UIManagerObject::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus && InPlay()) ShowPauseMenu();
}

void UIManagerObject::ShowPauseMenu() {
  SetActive(pauseMenu, true, "pauseMenu");
  PlayClick();
  engine::AudioListener::SetVolume(0);
  HideControls();
  // The game runs on for another 0.1 s before ChangeTimeScale stops it. HidePauseMenu has to
  // cancel this call by the same name.
  Invoke("ChangeTimeScale", 0.1f);
}

void UIManagerObject::ChangeTimeScale() {
  Time::timeScale = 0;
}

// Lists the dialogs whose opening methods set the time scale to 0. The complete menu is absent
// because ShowLevelComplete does not pause.
bool UIManagerObject::OtherPauseShowing() const {
  for (const engine::GameObjectRef* g : {&ObjectivePanel, &levelFailMenu, &timeupsDialog})
    if (*g && (*g)->activeInHierarchy()) return true;
  return false;
}

void UIManagerObject::HidePauseMenu() {
  // Resumed within 0.1 s of pausing: the pending pause must not freeze the game afterwards.
  CancelInvoke("ChangeTimeScale");
  // A dialog that opened under the pause menu (a job dialog, a failure) still holds the game
  // and the controls until it is closed itself.
  const bool held = OtherPauseShowing();
  // If a job dialog opened within the 0.1 s before the freeze, held is true: the scale stays 0 and
  // the controls stay hidden until DisableObjectivePanel restores both.
  Time::timeScale = held ? 0.0f : 1.0f;
  SetActive(pauseMenu, false, "pauseMenu");
  // ShowPauseMenu set the listener volume to 0, so the player's stored setting is read back.
  engine::AudioListener::SetVolume(PrefsManager::GetSound());
  PlayClick();
  if (!held) ShowControls();
}

// --- leaving the scene -------------------------------------------------------------------------

namespace {
// The menu is taken to be the scene just before this one in build order: from build index 2 it
// loads 1. Index 0 has no predecessor, so it logs an error and loads nothing.
void LoadMenu() {
  int index = engine::SceneManager::GetActiveScene().buildIndex - 1;
  if (index < 0) {
    engine::LogError("UIManagerObject: no scene before this one to go home to");
    return;
  }
  engine::SceneManager::LoadScene(index);
}
}  // namespace

// Leaves with the game running, unlike RedirectToHome, which keeps it frozen during the load.
void UIManagerObject::RedirectHome() {
  Time::timeScale = 1;
  SetActive(Loading, true, "Loading");
  LoadMenu();
  PlayClick();
}

void UIManagerObject::RedirectToHome() {
  // The main menu sets the time scale back to 1 when it starts.
  Time::timeScale = 0;
  SetActive(Loading, true, "Loading");
  LoadMenu();
  PlayClick();
}

void UIManagerObject::ReplayButtonEvent() {
  SetActive(Loading, true, "Loading");
  // The time scale is global and not part of the scene, so the 0 set by a failure dialog would
  // otherwise carry over into the reloaded level.
  Time::timeScale = 1;
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex);
  PlayClick();
}

// Once the menu is hidden FailureShowing is false again, so a later win is accepted.
void UIManagerObject::Reset() {
  SetActive(levelFailMenu, false, "levelFailMenu");
  Time::timeScale = 1;
}

// While this panel is visible InPlay is false, so neither the pause button nor a loss of focus
// opens the pause menu. The time scale is not touched.
void UIManagerObject::ShowContinue() {
  SetActive(ContinuePannel, true, "ContinuePannel");
}
void UIManagerObject::HideContinue() {
  SetActive(ContinuePannel, false, "ContinuePannel");
}
// Just hides the menu: completionRequested_ stays set, so failures are still refused afterwards.
void UIManagerObject::HideLevelComplete() {
  SetActive(levelCompleteMenu, false, "levelCompleteMenu");
}

// ShowStatment, ShowLevelComplete, LevelFail, ShowTimeUps and ChangeTimeScale are also used as
// strings in Invoke or CancelInvoke, so a rename must change those strings too.
// completionRequested is registered as a probe through its getter, not as a field.
HAULER_COMPONENT(UIManagerObject) {
  t.Field("pauseMenu", &UIManagerObject::pauseMenu)
      .Field("levelCompleteMenu", &UIManagerObject::levelCompleteMenu)
      .Field("levelFailMenu", &UIManagerObject::levelFailMenu)
      .Field("timeupsDialog", &UIManagerObject::timeupsDialog)
      .Field("ObjectivePanel", &UIManagerObject::ObjectivePanel)
      .Field("objectiveText", &UIManagerObject::objectiveText)
      .Field("LevelfailSetment", &UIManagerObject::LevelfailSetment)
      .Field("statment", &UIManagerObject::statment)
      .Field("ContinuePannel", &UIManagerObject::ContinuePannel)
      .Field("Loading", &UIManagerObject::Loading)
      .Field("drive_canvas", &UIManagerObject::drive_canvas)
      .Field("timerText", &UIManagerObject::timerText)
      .Field("timer", &UIManagerObject::timer)
      .Field("currLevel", &UIManagerObject::currLevel)
      .Field("DelayTime", &UIManagerObject::DelayTime)
      .Field("ObjectiveText", &UIManagerObject::ObjectiveText)
      .Field("continueOffer", &UIManagerObject::continueOffer)
      .Probe("completionRequested",
             [](const UIManagerObject& u) { return u.completionRequested(); })
      .Op("ShowDialog", &UIManagerObject::ShowDialog)
      .Op("ShowLevelCompleteAfter", &UIManagerObject::ShowLevelCompleteAfter)
      .Op("ShowTimeUpAfter", &UIManagerObject::ShowTimeUpAfter)
      .Op("ShowStatment", &UIManagerObject::ShowStatment)
      .Op("ShowLevelComplete", &UIManagerObject::ShowLevelComplete)
      .Op("LevelFail", &UIManagerObject::LevelFail)
      .Op("ShowTimeUps", &UIManagerObject::ShowTimeUps)
      .Op("ChangeTimeScale", &UIManagerObject::ChangeTimeScale)
      .Op("ShowPauseMenu", &UIManagerObject::ShowPauseMenu)
      .Op("HidePauseMenu", &UIManagerObject::HidePauseMenu)
      .Op("DisableObjectivePanel", &UIManagerObject::DisableObjectivePanel)
      .Op("RedirectHome", &UIManagerObject::RedirectHome)
      .Op("RedirectToHome", &UIManagerObject::RedirectToHome)
      .Op("ReplayButtonEvent", &UIManagerObject::ReplayButtonEvent)
      .Op("Reset", &UIManagerObject::Reset)
      .Op("ShowContinue", &UIManagerObject::ShowContinue)
      .Op("HideContinue", &UIManagerObject::HideContinue)
      .Op("HideLevelComplete", &UIManagerObject::HideLevelComplete);
}

}  // namespace game
