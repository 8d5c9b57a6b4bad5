/*
 * Each activation of the object starts one attempt to show an ad. WaitToAdLoad asks the scene's
 * probe, and its answer arrives later in InternetResponce. A good answer leads to AdsCall, which
 * applies the rule of the point's location; a bad one goes straight to the AdMob step. At the end
 * of a game, AdSequence, AdCallMnager and the three network steps call one another, with count as
 * the shared position. The static adsCount carries over between scenes.
 */
#include "game/ads/Adscaller_ZQ.h"

#include <exception>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/net/reachability.h"
#include "engine/registry.h"
#include "engine/store/store.h"
#include "game/ads/AdMob_ZQ.h"
#include "game/ads/AdsIds_ZQ.h"
#include "game/ads/CheckInternetPing_ZQ.h"
#include "packages/services/applovin.h"
#include "packages/services/video_ads.h"

namespace game {

void Adscaller_ZQ::OnEnable() {
  WaitToAdLoad();
}

// Without a network nothing happens at all, not even a log line. The probe drops a request while
// another is running, and then no answer comes for this activation.
void Adscaller_ZQ::WaitToAdLoad() {
  if (engine::InternetReachability() == engine::NetworkReachability::NotReachable) return;
  CheckInternetPing_ZQ* probe = CheckInternetPing_ZQ::_instance.get();
  if (!probe) {
    // Every scene with ad points carries a probe; one that forgot it shows no ad and says so.
    engine::LogWarning("ad point '" + gameObject()->name +
                       "': no CheckInternetPing_ZQ in this scene; no ad");
    return;
  }
  // The answer may come after this point was deactivated and still decides for it, but not
  // after it was destroyed.
  engine::Ref<Adscaller_ZQ> self(this);
  probe->CheckInternetConnection([self](bool ok, std::shared_ptr<engine::Ping> ping) {
    if (Adscaller_ZQ* me = self.get()) me->InternetResponce(ok, std::move(ping));
  });
}

// A slow or missing ping skips the location rules and tries AdMob, which goes on to the other
// networks from the current count if it has nothing loaded.
void Adscaller_ZQ::InternetResponce(bool ok, std::shared_ptr<engine::Ping>) {
  if (ok)
    AdsCall();
  else
    AdmobInterstitail();
}

void Adscaller_ZQ::AdsCall() {
  switch (adLocation) {
    case AdLocation::MainMenu:
      // The first menu visit of a run shows no ad: adsCount goes from 0 to 1, and later visits
      // find it at 1 or more. A selection or game end before that also raises it, so the next menu
      // visit may show one.
      if (AdsIds_ZQ::adsCount >= 1)
        ShowMainMenuAd();
      else
        AdsIds_ZQ::adsCount = 1;
      break;
    case AdLocation::Selection:
      AdsIds_ZQ::adsCount++;
      ShowSelectionAd();
      break;
    case AdLocation::Pause:
      ShowPauseAd();
      break;
    case AdLocation::GameEnd:
      engine::Store::Get().SetInt("AdsShow", 1);
      AdSequence();
      AdsIds_ZQ::adsCount++;
      break;
  }
}

void Adscaller_ZQ::ShowMainMenuAd() {
  try {
    // If nothing is loaded, the check itself starts a load and this visit passes without an ad.
    if (AdMob_ZQ::IsInterstitialReady()) AdMob_ZQ::ShowInterstitial();
  } catch (const std::exception& e) {
    engine::LogException(e.what());
  }
}

void Adscaller_ZQ::ShowSelectionAd() {
  try {
    if (AdMob_ZQ::IsInterstitialReady()) AdMob_ZQ::ShowInterstitial();
  } catch (const std::exception& e) {
    engine::LogException(e.what());
  }
}

// Has a fixed order of its own and ignores the remote priorities: video ads, then AppLovin, then
// AdMob.
void Adscaller_ZQ::ShowPauseAd() {
  try {
    if (services::VideoAds::IsReady()) {
      services::VideoAds::Show();
    } else if (services::AppLovin::HasPreloadedInterstitial()) {
      services::AppLovin::ShowInterstitial();
    } else {
      // Prepares AppLovin for a later pause while AdMob gets its chance at this one.
      services::AppLovin::PreloadInterstitial();
      if (AdMob_ZQ::IsInterstitialReady()) AdMob_ZQ::ShowInterstitial();
    }
  } catch (const std::exception& e) {
    engine::LogException(e.what());
  }
}

// Tries the network for the current step. With priorities 0, 1, 2, 3 and nothing ready, count runs
// 0, 1, 2, 3 through AdMob twice, the video ads and AppLovin, then reaches 4, where the default
// case ends the walk.
void Adscaller_ZQ::AdSequence() {
  try {
    switch (count) {
      case 0:
        AdCallMnager(AdsIds_ZQ::AdPriority0);
        break;
      case 1:
        AdCallMnager(AdsIds_ZQ::AdPriority1);
        break;
      case 2:
        AdCallMnager(AdsIds_ZQ::AdPriority2);
        break;
      case 3:
        AdCallMnager(AdsIds_ZQ::AdPriority3);
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    engine::LogError(e.what());
  }
}

void Adscaller_ZQ::AdCallMnager(int adnum) {
  try {
    switch (adnum) {
      // Two codes lead to AdMob, so the default order gives it a second try right after the first.
      case 0:
      case 1:
        AdmobInterstitail();
        break;
      case 2:
        VelaInterstitail();
        break;
      case 3:
        ApplovinInterstial();
        break;
      default:
        break;  // no network: the walk ends here
    }
  } catch (const std::exception& e) {
    engine::LogError(e.what());
  }
}

void Adscaller_ZQ::AdmobInterstitail() {
  try {
    if (AdMob_ZQ::IsInterstitialReady()) {
      AdMob_ZQ::ShowInterstitial();
      // A shown ad puts the walk back to its first step for the next activation.
      count = 0;
    } else if (count <= 3) {
      // The count must rise before AdSequence is called, or the same step would run again without
      // end. The limit of 3 allows at most four such moves from 0.
      count++;
      AdSequence();
    }
  } catch (const std::exception& e) {
    engine::LogError(e.what());
  }
}

void Adscaller_ZQ::VelaInterstitail() {
  try {
    if (services::VideoAds::IsReady()) {
      services::VideoAds::Show();
      count = 0;
    } else if (count <= 3) {
      count++;
      AdSequence();
    }
  } catch (const std::exception& e) {
    // Reached only when the video calls themselves throw, since AdSequence catches its own
    // exceptions. The panel is optional.
    if (AdloadP) engine::Destroy(AdloadP.get());
    engine::LogError(e.what());
  }
}

void Adscaller_ZQ::ApplovinInterstial() {
  try {
    if (services::AppLovin::HasPreloadedInterstitial()) {
      services::AppLovin::ShowInterstitial();
      count = 0;
    } else {
      // The preload is started before moving on, so that a later attempt may find this network
      // ready.
      services::AppLovin::PreloadInterstitial();
      if (count <= 3) {
        count++;
        AdSequence();
      }
    }
  } catch (const std::exception& e) {
    engine::LogError(e.what());
  }
}

HAULER_COMPONENT(Adscaller_ZQ) {
  t.Field("adLocation", &Adscaller_ZQ::adLocation)
      .Field("count", &Adscaller_ZQ::count)
      .Field("AdloadP", &Adscaller_ZQ::AdloadP)
      .Probe("adLocation", [](const Adscaller_ZQ& a) { return int(a.adLocation); });
}

}  // namespace game
