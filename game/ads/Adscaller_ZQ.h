#pragma once
// An interstitial ad point: activating its object probes connectivity and then decides, by the
// point's location, whether and from which network an interstitial is shown.
#include <memory>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/net/ping.h"

namespace game {

enum class AdLocation { MainMenu = 0, Selection = 1, Pause = 2, GameEnd = 3 };

class Adscaller_ZQ : public engine::Component {
 public:
  AdLocation adLocation = AdLocation::MainMenu;
  // Position in the priority walk; also this point's retry counter.
  int count = 0;
  engine::GameObjectRef AdloadP;  // the ad-loading panel, destroyed when the video step fails

  void OnEnable() override;

  void WaitToAdLoad();
  void InternetResponce(bool ok, std::shared_ptr<engine::Ping> ping);
  void AdsCall();
  void ShowMainMenuAd();
  void ShowSelectionAd();
  void ShowPauseAd();
  void AdSequence();
  void AdCallMnager(int adnum);
  void AdmobInterstitail();
  void VelaInterstitail();
  void ApplovinInterstial();
};

}  // namespace game
