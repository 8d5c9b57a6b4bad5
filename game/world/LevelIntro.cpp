#include "game/world/LevelIntro.h"

#include <algorithm>
#include <functional>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "game/core/PrefsManager.h"
#include "game/mission/LevelManger.h"
#include "game/mission/ObjectiveHandler.h"
#include "game/mission/TriggerObject.h"
#include "game/mission/UIManagerObject.h"
#include "packages/spline/SplineController.h"

namespace game {

using engine::GameObject;

namespace {

void SetActive(const engine::GameObjectRef& g, bool on) {
  if (g) g->SetActive(on);
}

// An index past the end and an empty reference both give null, so callers need a single check.
GameObject* At(const std::vector<engine::GameObjectRef>& list, size_t i) {
  return i < list.size() ? list[i].get() : nullptr;
}

void EnableSpline(GameObject* g) {
  if (!g) return;
  if (auto* s = g->GetComponent<spline::SplineController>())
    s->SetEnabled(true);
  else
    engine::LogWarning("LevelIntro: '" + g->name + "' has no SplineController");
}

}  // namespace

void LevelIntro::OnEnable() {
  startedAt_ = engine::Time::time;
  endedAt_ = -1;
  skipOffered_ = CompletedBefore();
  if (skipPrompt) skipPrompt->SetActive(skipOffered_);
  if (DontRotate && Cam && CamDummie) Cam->transform().SetRotation(CamDummie->transform.rotation());
  for (auto& g : ToEnable) SetActive(g, true);
  Invoke("EndIt", delay);
  int level = PrefsManager::GetCurrentLevel();
  if (level == 1) Invoke("ChangeForLevel1", 10.0f);
  if (level == 3) Invoke("ChangeForLevel3", 1.0f);
  if (level == 6)
    if (GameObject* prop = Level6Prop()) prop->SetActive(false);
}

void LevelIntro::EndIt() {
  endedAt_ = engine::Time::time;
  SetActive(CamDummie, false);
  if (Cam) Cam->gameObject()->SetActive(false);
  if (ObjectiveHandler::instance) {
    ObjectiveHandler::instance->InitObjeiveMech();
    // Set after InitObjeiveMech, so the chain starts from 0 whatever that call leaves in Progress.
    ObjectiveHandler::instance->Progress = 0;
  } else {
    engine::LogError("LevelIntro: no objective chain to start");
  }
  // The play objects stay off for enableDelay seconds, until EndItAgain turns them on.
  for (auto& g : ToDisable) SetActive(g, false);
  Invoke("EndItAgain", enableDelay);
}

// The prompt's full-screen button lies over the whole HUD: while a dialog is up (the statement
// of a replayed level, the pause menu) it is taken down, so the dialog's buttons get their own
// clicks and keys. After the frame's delayed calls, so a dialog opened this frame is covered.
void LevelIntro::LateUpdate() {
  if (!skipPrompt || !skipOffered_) return;
  UIManagerObject* ui = UIManagerObject::instance.get();
  const bool up = !(ui && ui->DialogShowing());
  if (skipPrompt->activeSelf() != up) skipPrompt->SetActive(up);
}

void LevelIntro::EndItAgain() {
  skipOffered_ = false;
  if (skipPrompt) skipPrompt->SetActive(false);
  for (auto& g : ToEnable) SetActive(g, false);
  for (auto& g : ToDisable) SetActive(g, true);
  if (PrefsManager::GetCurrentLevel() == 6) {
    if (GameObject* prop = Level6Prop()) prop->SetActive(true);
    if (ObjectiveHandler::instance)
      if (GameObject* forklift = ObjectiveHandler::instance->EntryOf(5, 0, 1))
        forklift->SetActive(true);
  }
  // Timers of this intro that have not fired yet die with it (a late ChangeForLevel1 must not
  // touch the play objects); the engine only drops them at the end of the frame.
  CancelInvoke();
  engine::Destroy(this);
}

void LevelIntro::ChangeForLevel1() {
  GameObject* first = At(ToEnable, 0);
  EnableSpline(first);
  if (first && first->transform.childCount() > 0)
    first->transform.GetChild(0)->gameObject()->SetActive(true);
  if (GameObject* second = At(ToEnable, 1)) second->SetActive(false);
}

void LevelIntro::ChangeForLevel3() {
  EnableSpline(At(ToEnable, 0));
}

// The environment's unlocked level is past this one once it has been completed.
bool LevelIntro::CompletedBefore() const {
  int level = PrefsManager::GetCurrentLevel();
  int unlocked = 0;
  switch (PrefsManager::GetLevelMode()) {
    case 1:
      unlocked = PrefsManager::GetSnowLevelLocking();
      break;
    case 2:
      unlocked = PrefsManager::GetDesertLevelLocking();
      break;
    default:
      unlocked = PrefsManager::GetLevelLocking();
  }
  // Strictly greater: with level 3 unlocked, level 3 itself does not count as completed, but level
  // 2 does.
  return unlocked > level;
}

void LevelIntro::Skip() {
  // The prompt's button is not the only guard: a first-time player or an inactive intro is refused
  // here too.
  if (!CompletedBefore() || !isActiveAndEnabled()) return;
  engine::LogDebug("LevelIntro: intro skipped");
  // Each step still to come with the game time it would have run at: the level 3 car at 1 s,
  // the camera's end, the level 1 car at 10 s (only while the hand-over has not come), the
  // level 1 intro shot of the mission controller, and last the hand-over.
  struct Step {
    float at;
    std::function<void()> run;
  };
  std::vector<Step> steps;
  int level = PrefsManager::GetCurrentLevel();
  // Uses the real time of EndIt if it has run, else the planned one. With start 0, delay 8 and
  // enableDelay 3, the end is 8 and the hand-over 11.
  float endAt = endedAt_ >= 0 ? endedAt_ : startedAt_ + delay;
  float handOver = endAt + enableDelay;
  // IsInvoking is true only for a timer still waiting, so a step that has already fired is not run
  // twice.
  if (IsInvoking("ChangeForLevel3"))
    steps.push_back({startedAt_ + 1, [this] { ChangeForLevel3(); }});
  bool ending = IsInvoking("EndIt");
  if (ending) steps.push_back({endAt, [this] { EndIt(); }});
  // With a hand-over at 11 the step due at 10 is kept; with one at 9 it is left out, as EndItAgain
  // would have cancelled its timer by then.
  if (IsInvoking("ChangeForLevel1") && startedAt_ + 10 < handOver)
    steps.push_back({startedAt_ + 10, [this] { ChangeForLevel1(); }});
  LevelManger* manager = LevelManger::instance.get();
  // This timer belongs to the manager, so the CancelInvoke calls on this component do not reach
  // it; the step cancels it by name to keep it from firing a second time.
  if (level == 1 && manager && manager->IsInvoking("MakeCameraAnimate"))
    steps.push_back({startedAt_ + 10, [manager] {
                       manager->CancelInvoke("MakeCameraAnimate");
                       manager->MakeCameraAnimate();
                     }});
  // Stable, so steps due at the same time keep the order they were added in: with a delay of 10,
  // EndIt still comes before ChangeForLevel1.
  std::stable_sort(steps.begin(), steps.end(),
                   [](const Step& a, const Step& b) { return a.at < b.at; });
  // Has to follow the IsInvoking checks above, which would all be false once the timers are
  // dropped.
  CancelInvoke();
  for (Step& s : steps) {
    s.run();
    CancelInvoke("EndItAgain");  // EndIt schedules it; it comes last, below
  }
  // Called directly whether or not EndIt was among the steps, so the hand-over happens exactly
  // once in this call; it destroys the component and must stay last.
  EndItAgain();
}

// Gives null if any link is missing: manager, truck, TriggerObject, a second entry in props or a
// child under it. Callers then leave the prop alone.
GameObject* LevelIntro::Level6Prop() const {
  if (!LevelManger::instance || !LevelManger::instance->selectPlayer) return nullptr;
  GameObject* truck = LevelManger::instance->selectPlayer.get();
  auto* trigger = truck->GetComponent<TriggerObject>();
  // The TriggerObject may sit on the truck itself or on one of its children; the truck's own is
  // preferred.
  if (!trigger) trigger = truck->GetComponentInChildren<TriggerObject>(true);
  if (!trigger || trigger->props.size() < 2 || !trigger->props[1]) return nullptr;
  GameObject* set = trigger->props[1].get();
  if (set->transform.childCount() == 0) return nullptr;
  return set->transform.GetChild(0)->gameObject();
}

HAULER_COMPONENT(LevelIntro) {
  t.Field("Cam", &LevelIntro::Cam)
      .Field("ToEnable", &LevelIntro::ToEnable)
      .Field("ToDisable", &LevelIntro::ToDisable)
      .Field("CamDummie", &LevelIntro::CamDummie)
      .Field("DontRotate", &LevelIntro::DontRotate)
      .Field("delay", &LevelIntro::delay)
      .Field("enableDelay", &LevelIntro::enableDelay)
      .Field("skipPrompt", &LevelIntro::skipPrompt)
      .Op("EndIt", &LevelIntro::EndIt)
      .Op("EndItAgain", &LevelIntro::EndItAgain)
      .Op("ChangeForLevel1", &LevelIntro::ChangeForLevel1)
      .Op("ChangeForLevel3", &LevelIntro::ChangeForLevel3)
      .Op("Skip", &LevelIntro::Skip);
}

}  // namespace game
