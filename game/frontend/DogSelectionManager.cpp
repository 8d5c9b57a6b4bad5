/*
 * Runs the vehicle choice: browsing, buying with coins, then the level screen and the load of the
 * gameplay scene. Browsing goes through ShowDog, which sets ActiveDog, stores the selection and
 * redraws the lock, Play button, panel and bars. selectedDogValue is the position the next and
 * back buttons step, while ActiveDog is the vehicle UnlockDog sells; ShowDog leaves
 * selectedDogValue alone, so its callers in this class set both. Coins and ownership are looked up
 * when needed rather than kept here.
 */
#include "game/frontend/DogSelectionManager.h"

#include "engine/engine.h"
#include "engine/field_codec.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "game/ads/AdMob_ZQ.h"
#include "game/core/Coins.h"
#include "game/core/PrefsManager.h"
#include "game/frontend/ClickSound.h"
#include "game/frontend/Data.h"
#include "game/frontend/VehicleUnlocks.h"
#include "game/frontend/filled.h"

namespace game {
namespace {
constexpr int kShownVehicles = 9;  // 0 to 8

void SetActive(const engine::GameObjectRef& g, bool on) {
  if (auto* o = g.get()) o->SetActive(on);
}
// An index outside the list gives null, just as an empty reference does, so callers need one test
// and scene lists may be short.
engine::GameObject* At(const std::vector<engine::GameObjectRef>& list, int i) {
  return i >= 0 && i < int(list.size()) ? list[size_t(i)].get() : nullptr;
}
// A panel's first child is its price overlay, so the child order in the scene matters here.
void HideFirstChild(engine::GameObject* g) {
  if (g && g->transform.childCount() > 0) g->transform.GetChild(0)->gameObject()->SetActive(false);
}
}  // namespace

// The handler holds a Ref instead of a bare pointer and checks it when called, so it does nothing
// once the component is gone. The subscription id is kept for OnDisable to remove.
void DogSelectionManager::OnEnable() {
  engine::Ref<DogSelectionManager> self(this);
  rewardSubscription_ = Data::OnRewardedUser.Add([self] {
    if (auto* s = self.get()) s->OffNoCash();
  });
}

void DogSelectionManager::OnDisable() {
  Data::OnRewardedUser.Remove(rewardSubscription_);
  rewardSubscription_ = 0;
}

void DogSelectionManager::Start() {
  ShowCoins();
  // Vehicle 0 is left out because it has no purchase state; ShowDog treats it as available.
  for (int k = 1; k <= 8; ++k)
    if (GetVehicleState(k) == 1) {
      HideFirstChild(At(selectedDogPanel, k));
      SetActive(lockSprite, false);
    }
  SetActive(nextBtn, true);
  SetActive(backBtn, false);
  // timeScale is static, so a value set by an earlier scene would otherwise carry over into this
  // one.
  engine::Time::timeScale = 1;
}

// Rewriting the text each frame shows coins paid elsewhere, such as by Data::RewardedAdWatched,
// without any notice to this class.
void DogSelectionManager::Update() {
  ShowCoins();
}

void DogSelectionManager::ShowCoins() {
  if (auto* t = coinText.get()) t->text = std::to_string(PrefsManager::GetCoinsValue());
}

void DogSelectionManager::RedirectToDogSelection() {
  PlayClick();
  SetActive(dogSelectionCanvas, true);
  SetActive(menuCanvas, false);
  // Each entry starts again at vehicle 0, which also replaces the stored selection.
  ShowDog(0);
  selectedDogValue = 0;
  SetActive(nextBtn, true);
  SetActive(backBtn, false);
  AdMob_ZQ::RequestBanner();
}

void DogSelectionManager::OnNextPressed() {
  PlayClick();
  // The last position is 8: a press at 7 moves there and hides the next button, and a further call
  // changes nothing.
  if (selectedDogValue > 7) return;
  ++selectedDogValue;
  ShowDog(selectedDogValue);
  SetActive(nextBtn, selectedDogValue != 8);
  SetActive(backBtn, true);
}

void DogSelectionManager::OnBackPressed() {
  PlayClick();
  if (selectedDogValue < 1) return;
  --selectedDogValue;
  ShowDog(selectedDogValue);
  if (selectedDogValue == 0) {
    SetActive(nextBtn, true);
    SetActive(backBtn, false);
  } else {
    engine::LogDebug("Called" + std::to_string(selectedDogValue));
    SetActive(nextBtn, true);
    SetActive(backBtn, true);
  }
}

void DogSelectionManager::ShowDog(int val) {
  ActiveDog = val;
  // Only 1 to 9 have their state looked up here; 0 falls outside the range and counts as
  // available.
  bool available = val >= 1 && val <= 9 ? GetVehicleState(val) != 0 : true;
  SetActive(lockSprite, !available);
  SetActive(Play, available);
  // Everything is switched off first because val may be any vehicle, not just a neighbour of the
  // one shown before.
  for (int i = 0; i < kShownVehicles; ++i) {
    if (auto* g = At(selectedDogArray, i)) g->SetActive(false);
    if (auto* g = At(selectedDogPanel, i)) g->SetActive(false);
  }
  // The selection is stored on each view, locked or not, rather than when Play is pressed.
  PrefsManager::SetSelectedPlayerValue(val);
  if (auto* g = At(selectedDogArray, val)) g->SetActive(true);
  // Cleared after the destroy, so later calls do not destroy the same object again.
  if (auto* p = perviousObject.get()) {
    engine::Destroy(p);
    perviousObject.reset();
  }
  if (auto* g = At(selectedDogPanel, val)) {
    g->SetActive(true);
    // Trucks 4 and 5 share one key: buying one leaves the other's price showing unless the
    // overlay follows the key each time a truck is shown.
    if (available) HideFirstChild(g);
  }
  // A vehicle beyond the end of the list gets null here, and its bars are then set to 0.
  const Specification* spec =
      val >= 0 && val < int(SpecificationValue.size()) ? &SpecificationValue[size_t(val)] : nullptr;
  for (size_t i = 0; i < sp_bar.size(); ++i) {
    auto* bar = sp_bar[i].get();
    auto* f = bar ? bar->GetComponent<filled>() : nullptr;
    if (!f) continue;
    // A vehicle without an entry for this bar shows it empty rather than reading past its list.
    f->SetEndpoint(spec && i < spec->Values.size() ? spec->Values[i] : 0);
  }
}

// dogVal is the price, not a vehicle index; the vehicle sold is ActiveDog, so ShowDog must have
// run for it first.
void DogSelectionManager::UnlockDog(int dogVal) {
  PlayClick();
  int coins = PrefsManager::GetCoinsValue();
  // A negative price would pass the coin test and add money: 100 coins at a price of -50 would
  // leave 150.
  if (dogVal < 0) {
    engine::LogWarning("DogSelectionManager: price " + std::to_string(dogVal) +
                       " is not a price; nothing bought");
    return;
  }
  if (ActiveDog >= 1 && ActiveDog <= 10 && GetVehicleState(ActiveDog) == 1) {
    // Owned already (through the shared key of trucks 4 and 5): nothing to sell.
    HideFirstChild(At(selectedDogPanel, ActiveDog));
    SetActive(lockSprite, false);
    SetActive(Play, true);
    return;
  }
  // An exact amount is enough. With 3000 coins and a price of 2500 the vehicle is unlocked and 500
  // remain; with 2000 nothing is stored and the not-enough-coins panel opens.
  if (coins >= dogVal && ActiveDog >= 1 && ActiveDog <= 10) {
    SetVehicleState(ActiveDog, 1);
    HideFirstChild(At(selectedDogPanel, ActiveDog));
    PrefsManager::SetCoinsValue(coins - dogVal);
    Success_purchase();
  } else {
    SetActive(notCash, true);
  }
}

// Purchases and video rewards share this panel, so each writes its own text whenever it shows it.
void DogSelectionManager::SetSuccessMessage(const std::string& text) {
  auto* p = successPannel.get();
  if (!p) return;
  if (auto* t = p->GetComponentInChildren<engine::Text>(true)) t->text = text;
}

void DogSelectionManager::Success_purchase() {
  SetActive(successPannel, true);
  // The delayed call names Offsuccess as a string, so renaming that operation means changing it
  // here and in GiveVideoReward.
  Invoke("Offsuccess", 3);
  SetSuccessMessage("      You have successfully Unlocked Trailor Truck.");
  SetActive(lockSprite, false);
  SetActive(Play, true);
  ShowCoins();
}

void DogSelectionManager::Ps_PlayEvent() {
  PlayClick();
  // The level screen has its own coin text, which ShowCoins does not update, so it is filled just
  // before that screen opens.
  if (auto* t = ls_cointext.get()) t->text = std::to_string(PrefsManager::GetCoinsValue());
  SelectDogPlay();
}

void DogSelectionManager::SelectDogPlay() {
  PlayClick();
  bool anyBought = false;
  for (int k = 1; k <= 10; ++k) anyBought |= GetVehicleState(k) == 1;
  if (!anyBought && ActiveDog == 1) SetActive(lockSprite, false);
  SetActive(levelSelectionCanvas, true);
}

void DogSelectionManager::BackFromLevelScreen() {
  PlayClick();
  SetActive(levelSelectionCanvas, false);
  SetActive(dogSelectionCanvas, true);
}

void DogSelectionManager::BackToMainCanvas() {
  PlayClick();
  SetActive(dogSelectionCanvas, false);
  SetActive(menuCanvas, true);
  // Ends the banner that RedirectToDogSelection requested.
  AdMob_ZQ::DestroyBanner();
}

void DogSelectionManager::SetLevelValue(int lValue) {
  PlayClick();
  // Stored before loading starts, since LoadGamePlay takes no level of its own.
  PrefsManager::SetCurrentLevel(lValue);
  LoadGamePlay();
}

void DogSelectionManager::LoadGamePlay() {
  SetActive(LOADING, true);
  // The selection screens' banner stays on the menus: over play it would cover the controls.
  AdMob_ZQ::DestroyBanner();
  // Loads the next scene by build index, so the gameplay scene must directly follow this one in
  // the build order.
  engine::SceneManager::LoadSceneAsync(engine::SceneManager::GetActiveScene().buildIndex + 1);
}

// Pays the 500 coins itself rather than through Data::RewardedAdWatched; one video reported to
// both would be paid twice when AdType is 2.
void DogSelectionManager::GiveVideoReward() {
  AddToCoinBalance(500);
  SetActive(successPannel, true);
  SetSuccessMessage("    You are rewarded 500 coins.");
  Invoke("Offsuccess", 3);
  ShowCoins();
}

// Also runs through the OnRewardedUser subscription, after a type-4 payout.
void DogSelectionManager::OffNoCash() {
  SetActive(notCash, false);
}

void DogSelectionManager::Offsuccess() {
  SetActive(successPannel, false);
}

HAULER_RECORD(Specification) {
  r.Field("Values", &Specification::Values);
}

// Scene data and buttons refer to these strings, so correcting an odd spelling here means changing
// that data too.
HAULER_COMPONENT(DogSelectionManager) {
  t.Field("SpecificationValue", &DogSelectionManager::SpecificationValue)
      .Field("sp_bar", &DogSelectionManager::sp_bar)
      .Field("selectedDogValue", &DogSelectionManager::selectedDogValue)
      .Field("selectedDogArray", &DogSelectionManager::selectedDogArray)
      .Field("selectedDogPanel", &DogSelectionManager::selectedDogPanel)
      .Field("nextBtn", &DogSelectionManager::nextBtn)
      .Field("backBtn", &DogSelectionManager::backBtn)
      .Field("dogSelectionCanvas", &DogSelectionManager::dogSelectionCanvas)
      .Field("menuCanvas", &DogSelectionManager::menuCanvas)
      .Field("levelSelectionCanvas", &DogSelectionManager::levelSelectionCanvas)
      .Field("lockSprite", &DogSelectionManager::lockSprite)
      .Field("LOADING", &DogSelectionManager::LOADING)
      .Field("Play", &DogSelectionManager::Play)
      .Field("notCash", &DogSelectionManager::notCash)
      .Field("successPannel", &DogSelectionManager::successPannel)
      .Field("coinText", &DogSelectionManager::coinText)
      .Field("ls_cointext", &DogSelectionManager::ls_cointext)
      .Field("ActiveDog", &DogSelectionManager::ActiveDog)
      .Field("perviousObject", &DogSelectionManager::perviousObject)
      .Op("RedirectToDogSelection", &DogSelectionManager::RedirectToDogSelection)
      .Op("OnNextPressed", &DogSelectionManager::OnNextPressed)
      .Op("OnBackPressed", &DogSelectionManager::OnBackPressed)
      .Op("ShowDog", &DogSelectionManager::ShowDog)
      .Op("UnlockDog", &DogSelectionManager::UnlockDog)
      .Op("Success_purchase", &DogSelectionManager::Success_purchase)
      .Op("Ps_PlayEvent", &DogSelectionManager::Ps_PlayEvent)
      .Op("SelectDogPlay", &DogSelectionManager::SelectDogPlay)
      .Op("BackFromLevelScreen", &DogSelectionManager::BackFromLevelScreen)
      .Op("BackToMainCanvas", &DogSelectionManager::BackToMainCanvas)
      .Op("SetLevelValue", &DogSelectionManager::SetLevelValue)
      .Op("LoadGamePlay", &DogSelectionManager::LoadGamePlay)
      .Op("GiveVideoReward", &DogSelectionManager::GiveVideoReward)
      .Op("OffNoCash", &DogSelectionManager::OffNoCash)
      .Op("Offsuccess", &DogSelectionManager::Offsuccess);
}

}  // namespace game
