/*
 * The requests here only write a debug line or do nothing, both readiness checks answer false and
 * a subscription returns id 0, so a callback handed in is dropped.
 */
#include "game/frontend/MenuAds.h"

#include "engine/log.h"

namespace game::MenuAds {
void RequestBanner() {
  engine::LogDebug("Menu: banner requested");
}
void DestroyBanner() {
  engine::LogDebug("Menu: banner removed");
}
void ShowRewardedVideo(int rewardType) {
  engine::LogDebug("Menu: rewarded video of type " + std::to_string(rewardType));
}
bool VideoReady() {
  return false;
}
void ShowVideo(std::function<void(int)>) {}
bool AppLovinRewardedReady() {
  return false;
}
void ShowAppLovinRewarded() {}
int SubscribeRewardedUser(std::function<void()>) {
  return 0;
}
void UnsubscribeRewardedUser(int) {}
}  // namespace game::MenuAds
