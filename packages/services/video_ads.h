#pragma once
// The video ad service: initialised with a game id, it keeps its placements loaded by itself
// (the default placement "video" and the rewarded placement "rewardedVideo"); a show reports its
// result to a callback. Simulated on the desktop (ad_sim.h: network "video", kinds "video" and
// "rewardedVideo"); an Android build puts the real service behind the same class.
#include <functional>
#include <string>

namespace services {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class VideoAds {
 public:
  static constexpr const char* kDefaultPlacement = "video";
  static constexpr const char* kRewardedPlacement = "rewardedVideo";

  static void Initialize(const std::string& gameId, bool testMode);
  static bool isInitialized();
  static const std::string& gameId();
  // The default placement when `placement` is empty.
  static bool IsReady(const std::string& placement = "");
  static void Show(const std::string& placement = "",
                   std::function<void(ShowResult)> resultCallback = {});
  static void Reset();
};

}  // namespace services
