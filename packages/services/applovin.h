#pragma once
// The AppLovin SDK: an interstitial and an incentivised (rewarded) interstitial for the default
// zone, and event texts delivered to a listener scene object, found by its name, through its
// registered operation "onAppLovinEventReceived" (string argument). Simulated on the desktop
// (ad_sim.h: network "applovin", kinds "interstitial" and "incentivised"); an Android build puts
// the real SDK behind the same class.
//
// Texts sent: "LOADEDINTER" and "LOADFAILED" after loads of either kind, "DISPLAYEDINTER" / "HIDDENINTER"
// around an interstitial, "VIDEOBEGAN" / "REWARDAPPROVEDINFO|amount|currency" / "VIDEOSTOPPED"
// around an incentivised one (the approval only when it played to its end).
#include <string>

namespace services {

class AppLovin {
 public:
  static void SetSdkKey(const std::string& key);
  static void InitializeSdk();
  static void LoadRewardedInterstitial();
  static bool IsIncentReady();
  static void ShowRewardedInterstitial();
  static void PreloadInterstitial();
  static bool HasPreloadedInterstitial();
  static void ShowInterstitial();
  static void SetUnityAdListener(const std::string& objectName);

  // Delivers an event text to the listener now (simulator and scenario scripts).
  static void SendEvent(const std::string& text);
  static const std::string& sdkKey();
  // Loads of the incentivised interstitial asked for since the last Reset (a load already on its
  // way is not started again).
  static int incentLoadRequests();
  static bool initialized();
  static void Reset();
};

}  // namespace services
