#pragma once
// The menu's way to the ad adapters: the vehicle screen's banner, the rewarded videos of the coin
// offers and the reward event the vehicle screen listens to.
#include <functional>

namespace game::MenuAds {
void RequestBanner();
void DestroyBanner();

// Stores the reward type and asks the rewarded-video requester for a video.
void ShowRewardedVideo(int rewardType);

// The video ad service's "rewardedVideo" placement; result 0 failed, 1 skipped, 2 finished.
bool VideoReady();
void ShowVideo(std::function<void(int)> onResult);
// AppLovin's rewarded interstitial.
bool AppLovinRewardedReady();
void ShowAppLovinRewarded();

// The reward payout's rewarded-user event. Returns an id for Unsubscribe (0: not subscribed).
int SubscribeRewardedUser(std::function<void()> handler);
void UnsubscribeRewardedUser(int id);
}  // namespace game::MenuAds
