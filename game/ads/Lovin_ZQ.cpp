/*
 * Starts the AppLovin SDK and reacts to its events, which arrive as text. The handler keeps ads
 * loaded ahead, silences the game while an ad plays and pays for rewarded videos. The count member
 * limits reloads after failures and is zeroed by a filled interstitial load or by an event in the
 * menu scene. AdsIds_ZQ must have set sdkKey before Start.
 */
#include "game/ads/Lovin_ZQ.h"

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/net/reachability.h"
#include "engine/number_text.h"
#include "engine/registry.h"
#include "engine/store/store.h"
#include "game/frontend/Data.h"
#include "packages/services/applovin.h"

namespace game {
namespace {

std::vector<std::string> Split(const std::string& text, char bar) {
  // Starts with one field, so the result is never empty, and empty fields are kept: "A||7" gives
  // "A", "" and "7".
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == bar)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// A decimal number, surrounding spaces allowed, nothing else.
bool ParseNumber(const std::string& field, double& value) {
  size_t b = field.find_first_not_of(" \t");
  size_t e = field.find_last_not_of(" \t");
  // A blank field has no first character to point at, so it is refused before the pointers are
  // formed.
  if (b == std::string::npos) return false;
  const char* first = field.data() + b;
  const char* last = field.data() + e + 1;
  if (*first == '+') ++first;  // the decimal reader takes no plus sign
  return engine::ParseDecimal(std::string_view(first, size_t(last - first)), value);
}

}  // namespace

void Lovin_ZQ::Start() {
  engine::DontDestroyOnLoad(gameObject());
  // The key has to be set before the SDK is initialised, and the loads come after both.
  services::AppLovin::SetSdkKey(sdkKey);
  services::AppLovin::InitializeSdk();
  services::AppLovin::LoadRewardedInterstitial();
  // Events are addressed to the object by name, so it must keep its name and survive scene loads.
  services::AppLovin::SetUnityAdListener(gameObject()->name);
  services::AppLovin::PreloadInterstitial();
}

void Lovin_ZQ::onAppLovinEventReceived(std::string text) {
  if (engine::InternetReachability() == engine::NetworkReachability::NotReachable) return;
  ActiveSceneName = engine::SceneManager::GetActiveScene();
  // Despite its name, MenuSceneName is compared with a build index.
  if (ActiveSceneName.buildIndex == MenuSceneName) count = 0;

  // Searched for rather than compared whole, because this event carries further fields after bars.
  if (text.find("REWARDAPPROVEDINFO") != std::string::npos) {
    engine::Store::Get().SetString("a", "rewarded ad is called");
    std::vector<std::string> fields = Split(text, '|');
    double amount = 0;
    // The number is only a validity check: "REWARDAPPROVEDINFO|10|Coins" passes and
    // "REWARDAPPROVEDINFO|ten|Coins" is refused, but amount does not set the reward.
    if (fields.size() < 2 || !ParseNumber(fields[1], amount)) {
      engine::LogError("AppLovin reward event without a number in its second field: '" +
                       text.substr(0, 200) + "'; no reward");
      return;
    }
    // Sound returns before the third field is checked, so an event lacking that field still ends
    // the silence.
    engine::AudioListener::SetVolume(1);
    if (fields.size() < 3) {
      engine::LogError("AppLovin reward event without its third field: '" + text.substr(0, 200) +
                       "'; no reward");
      return;
    }
    Data::RewardedAdWatched();
    services::AppLovin::LoadRewardedInterstitial();
  }
  if (text == "DISPLAYEDINTER" || text == "VIDEOBEGAN") {
    services::AppLovin::PreloadInterstitial();
    engine::AudioListener::SetVolume(0);
  }
  if (text == "HIDDENINTER" || text == "VIDEOSTOPPED") engine::AudioListener::SetVolume(1);
  // A load that fills shows the network answers again: the cap on reloads after failures starts
  // over, and a reload chain the cap had stopped starts again.
  if (text == "LOADEDINTER") {
    // Must be read before count is zeroed, or a stopped chain could not be recognised.
    bool capped = count >= kMaxReloads;
    count = 0;
    if (capped && !services::AppLovin::IsIncentReady())
      services::AppLovin::LoadRewardedInterstitial();
  }
  // Each failure uses up one reload; at kMaxReloads the chain stops until count is zeroed.
  if (text == "LOADFAILED" && count < kMaxReloads) {
    count++;
    services::AppLovin::LoadRewardedInterstitial();
  }
}

HAULER_COMPONENT(Lovin_ZQ) {
  t.Field("MenuSceneName", &Lovin_ZQ::MenuSceneName)
      .Field("count", &Lovin_ZQ::count)
      .Op("onAppLovinEventReceived", &Lovin_ZQ::onAppLovinEventReceived);
}

}  // namespace game
