/*
 * Applies the stored settings when the menu starts, then serves its buttons, slider and dialogs.
 * Start carries volume, quality and controls from PrefsManager into the engine and the widgets;
 * the handlers go the other way, changing what is heard or shown and writing the choice back.
 * Start reuses SetGraphicQuality and SetControlls for this, and isStart tells them that no button
 * was pressed. Scene references left unset are skipped, so a missing panel or mark does not stop
 * the rest of a handler.
 */
#include "game/frontend/MainMenuManager.h"

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/platform/application.h"
#include "engine/registry.h"
#include "engine/render_data/render_data.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "game/ads/AdMob_ZQ.h"
#include "game/core/Coins.h"
#include "game/core/PrefsManager.h"
#include "game/core/SoundManager.h"
#include "game/crosspromo/SelfCrossPromotionHandler.h"
#include "game/frontend/ClickSound.h"

namespace game {
namespace {
// Takes a reference that may be empty or whose object is gone; handlers can call it without
// checking first.
void SetActive(const engine::GameObjectRef& g, bool on) {
  if (auto* o = g.get()) o->SetActive(on);
}

// Shows the mark of `value` among three and hides the others; another value moves nothing.
void ShowMark(int value, const int (&values)[3], const engine::GameObjectRef* marks[3]) {
  int found = -1;
  for (int i = 0; i < 3; ++i)
    if (values[i] == value) found = i;
  // The search ends before any mark is touched. Hiding marks while still searching would blank all
  // three for an unlisted value, such as quality 2.
  if (found < 0) return;
  for (int i = 0; i < 3; ++i) SetActive(*marks[i], i == found);
}

// The sound manager's music source (its own object) and effects source (its first child).
void SetSoundSources(bool on) {
  // Looked up by tag on each call, so no pointer to the manager is held between presses. Without a
  // tagged object the call does nothing.
  engine::GameObject* sm = engine::FindWithTag("SoundManager");
  if (!sm) return;
  if (auto* music = sm->GetComponent<engine::AudioSource>()) music->SetEnabled(on);
  // Relies on the effects source being child 0; reordering the manager's children would switch a
  // different object's source.
  if (sm->transform.childCount() > 0)
    if (auto* fx = sm->transform.GetChild(0)->gameObject()->GetComponent<engine::AudioSource>())
      fx->SetEnabled(on);
}
}  // namespace

void MainMenuManager::Start() {
  if (auto* sm = SoundManager::Instance.get()) sm->PlayAudio(sm->menuSound);
  float volume = PrefsManager::GetSound();
  engine::AudioListener::SetVolume(volume);
  // Places the handle without raising the slider's change event, since loading the stored volume
  // is not a change made by the player.
  if (auto* s = volume_value.get()) s->SetValueWithoutNotify(volume);
  engine::Time::timeScale = 1;
  if (auto* t = CoinText.get()) t->text = std::to_string(PrefsManager::GetCoinsValue());
  // Set before the two calls below, whose order matters: SetControlls clears the flag, so a
  // SetGraphicQuality placed after it would click as the menu opens.
  isStart = true;
  SetGraphicQuality(PrefsManager::GetGameQuality());
  SetControlls(PrefsManager::GetControlls());
  // Needs both an unaccepted policy and an arrival from the splash. The arrival flag is used up
  // here, so returning to the menu later does not raise the dialog again until the flag is set
  // back to 1, even if the policy is still unaccepted.
  if (PrefsManager::GetPrivacyPolicy() == 0 && PrefsManager::GetComeFromSplash() == 1) {
    SetActive(PrivacyDialog, true);
    PrefsManager::SetComeFromSplash(0);
  } else {
    SetActive(PrivacyDialog, false);
  }
  AdMob_ZQ::DestroyBanner();
}

// Rereads the balance every frame, so code that changes the coins, such as RewardedToUser, need
// not refresh this label.
void MainMenuManager::Update() {
  if (auto* t = CoinText.get()) t->text = std::to_string(PrefsManager::GetCoinsValue());
}

void MainMenuManager::SetGraphicQuality(int value) {
  const engine::GameObjectRef* marks[3] = {&lMark, &MMark, &HMark};
  // Entries pair up by position: quality 3 is entry 1, so MMark shows while lMark and HMark hide.
  // A value outside 1, 3 and 6 leaves the marks alone but is still stored and applied below.
  ShowMark(value, {1, 3, 6}, marks);
  PrefsManager::SetGameQuality(value);
  engine::QualitySettings::SetQualityLevel(value);
  if (!isStart) PlayClick();
}

void MainMenuManager::SetControlls(int value) {
  if (!isStart) PlayClick();
  const engine::GameObjectRef* marks[3] = {&arrow, &stering, &tild};
  ShowMark(value, {0, 1, 2}, marks);
  // Cleared only after the click test above, so the call from Start stays silent and the next
  // press of a quality or control button is heard.
  isStart = false;
  PrefsManager::SetControlls(value);
}

// Reads the level from the slider itself, so the handler needs no argument; without a slider
// neither the listener nor the store changes.
void MainMenuManager::SettingVolume() {
  auto* s = volume_value.get();
  if (!s) return;
  engine::AudioListener::SetVolume(s->value());
  PrefsManager::SetSound(s->value());
}

// Silences this visit by disabling the sources and leaves the listener's volume as it is. The
// stored 0 takes effect at the next Start, which sets the listener to 0.
void MainMenuManager::MuteEvent() {
  SetSoundSources(false);
  SetActive(soundOn, true);
  SetActive(soundOff, false);
  PrefsManager::SetSound(0.0f);
}

void MainMenuManager::UnMuteEvent() {
  SetSoundSources(true);
  // After a muted start the listener stands at the stored 0; sound on must be heard at once.
  if (engine::AudioListener::volume() <= 0) {
    engine::AudioListener::SetVolume(1);
    if (auto* s = volume_value.get()) s->SetValueWithoutNotify(1);
  }
  // soundOn is the object shown while muted and soundOff the one shown while audible; MuteEvent
  // and ShowSettingsPanel keep the same pairing.
  SetActive(soundOn, false);
  SetActive(soundOff, true);
  // Comes after the sources and the listener are restored, so that this press can already be
  // heard.
  PlayClick();
  PrefsManager::SetSound(1.0f);
}

void MainMenuManager::ShowSettingsPanel() {
  // The toggle follows the store, not the scene: a muted run comes back muted.
  bool muted = PrefsManager::GetSound() <= 0;
  SetActive(soundOn, muted);
  SetActive(soundOff, !muted);
  SetActive(settingPannel, true);
  PlayClick();
}
void MainMenuManager::BackfromSettingPannel() {
  SetActive(settingPannel, false);
  PlayClick();
}
void MainMenuManager::ShowModeSelection() {
  SetActive(Modes, true);
  PlayClick();
}
void MainMenuManager::QuitBtnEvent() {
  SetActive(ExitDialog, true);
  PlayClick();
}
void MainMenuManager::Yes() {
  engine::Application::Quit();
}
void MainMenuManager::No() {
  SetActive(ExitDialog, false);
  PlayClick();
}

// The stored 1 makes the test in Start fail from now on, which keeps the dialog closed on later
// visits.
void MainMenuManager::AcceptPolicy() {
  PrefsManager::SetPrivacyPolicy(1);
  SetActive(PrivacyDialog, false);
}

void MainMenuManager::PrivacyPolicyLink() {
  engine::Application::OpenURL(engine::Settings::Get().GetString("privacy.url", privacyPolicyUrl));
}

void MainMenuManager::RateUsButtonEvent() {
  PlayClick();
  const std::string appId = engine::Application::identifier();
  // Where no store app takes the address (a desktop), the store's web page for the same app.
  if (!engine::Application::OpenURL("market://details?id=" + appId))
    engine::Application::OpenURL(SelfCrossPromotionHandler::StorePageUrl(appId));
}

void MainMenuManager::MoreGamesEvent() {
  PlayClick();
  engine::Application::OpenURL(engine::Settings::Get().GetString("moregames.url", moreGamesUrl));
}

// The object to hide comes from the caller; with null only the click plays.
void MainMenuManager::CloseAds(engine::GameObject* objectHide) {
  if (objectHide) objectHide->SetActive(false);
  PlayClick();
}

void MainMenuManager::RewardedToUser() {
  // The message goes on the first child's Text before the panel is shown. Its 50 is written out
  // separately from the amount paid below, so change both together.
  if (auto* r = rewarded.get()) {
    if (r->transform.childCount() > 0)
      if (auto* t = r->transform.GetChild(0)->gameObject()->GetComponent<engine::Text>())
        t->text = "You are rewarded 50 Coins.";
    r->SetActive(true);
  }
  AddToCoinBalance(50);
  // The method is named by string, so renaming offitagain means changing this call and its entry
  // in the registration as well.
  Invoke("offitagain", 2);
}

void MainMenuManager::offitagain() {
  SetActive(rewarded, false);
}

void MainMenuManager::ClickSound() {
  PlayClick();
}
void MainMenuManager::ButtonSound() {
  PlayClick();
}

HAULER_COMPONENT(MainMenuManager) {
  t.Field("soundOn", &MainMenuManager::soundOn)
      .Field("soundOff", &MainMenuManager::soundOff)
      .Field("ExitDialog", &MainMenuManager::ExitDialog)
      .Field("settingPannel", &MainMenuManager::settingPannel)
      .Field("Modes", &MainMenuManager::Modes)
      .Field("rewarded", &MainMenuManager::rewarded)
      .Field("volume_value", &MainMenuManager::volume_value)
      .Field("CoinText", &MainMenuManager::CoinText)
      .Field("lMark", &MainMenuManager::lMark)
      .Field("MMark", &MainMenuManager::MMark)
      .Field("HMark", &MainMenuManager::HMark)
      .Field("arrow", &MainMenuManager::arrow)
      .Field("stering", &MainMenuManager::stering)
      .Field("tild", &MainMenuManager::tild)
      .Field("PrivacyDialog", &MainMenuManager::PrivacyDialog)
      .Field("isStart", &MainMenuManager::isStart)
      .Field("privacyPolicyUrl", &MainMenuManager::privacyPolicyUrl)
      .Field("moreGamesUrl", &MainMenuManager::moreGamesUrl)
      .Op("SetGraphicQuality", &MainMenuManager::SetGraphicQuality)
      .Op("SetControlls", &MainMenuManager::SetControlls)
      .Op("SettingVolume", &MainMenuManager::SettingVolume)
      .Op("MuteEvent", &MainMenuManager::MuteEvent)
      .Op("UnMuteEvent", &MainMenuManager::UnMuteEvent)
      .Op("ShowSettingsPanel", &MainMenuManager::ShowSettingsPanel)
      .Op("BackfromSettingPannel", &MainMenuManager::BackfromSettingPannel)
      .Op("ShowModeSelection", &MainMenuManager::ShowModeSelection)
      .Op("QuitBtnEvent", &MainMenuManager::QuitBtnEvent)
      .Op("Yes", &MainMenuManager::Yes)
      .Op("No", &MainMenuManager::No)
      .Op("AcceptPolicy", &MainMenuManager::AcceptPolicy)
      .Op("PrivacyPolicyLink", &MainMenuManager::PrivacyPolicyLink)
      .Op("RateUsButtonEvent", &MainMenuManager::RateUsButtonEvent)
      .Op("MoreGamesEvent", &MainMenuManager::MoreGamesEvent)
      .Op("CloseAds", &MainMenuManager::CloseAds)
      .Op("RewardedToUser", &MainMenuManager::RewardedToUser)
      .Op("offitagain", &MainMenuManager::offitagain)
      .Op("ClickSound", &MainMenuManager::ClickSound)
      .Op("ButtonSound", &MainMenuManager::ButtonSound);
}

}  // namespace game
