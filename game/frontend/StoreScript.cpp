/*
 * Counts finished rewarded videos for each offer in the persistent store and pays the offer's
 * coins when its target is reached. ShowRewardedAd remembers the offer in CurrentVideoNo and
 * starts a video; a finished one comes back through HandleShowResult to WatchStatus, which does
 * the counting, the payment and the label updates.
 */
#include "game/frontend/StoreScript.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/store/store.h"
#include "game/core/Coins.h"
#include "game/core/PrefsManager.h"
#include "game/frontend/Data.h"
#include "packages/services/applovin.h"
#include "packages/services/video_ads.h"

namespace game {
namespace {
void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (auto* x = t.get()) x->text = s;
}
}  // namespace

// Start and WatchStatus both build their keys here; changing the format would leave the players'
// saved counts behind under the old keys.
std::string StoreScript::CounterKey(int no) {
  return "GetWatchVideo" + std::to_string(no);
}

std::string StoreScript::ProgressLabel(int count, int needed) {
  return std::to_string(count) + " / " + std::to_string(needed);
}

// Checks both arrays because WatchStatus indexes both with no - 1: with three targets but two
// rewards, offer 3 is refused. Labels are not required here and are checked where they are
// written.
bool StoreScript::ValidOffer(int no) const {
  return no >= 1 && no <= int(numberOfvideo.size()) && no <= int(reward.size());
}

void StoreScript::Start() {
  SetText(money, std::to_string(PrefsManager::GetCoinsValue()));
  nextvideoNo = 1;
  for (size_t i = 0; i < numberOfvideo.size(); ++i) {
    if (i < watchvideoCount.size())
      SetText(
          watchvideoCount[i],
          ProgressLabel(engine::Store::Get().GetInt(CounterKey(nextvideoNo), 0), numberOfvideo[i]));
    // Advances even when an offer has no label, keeping the key one ahead of the index: entry 0
    // reads GetWatchVideo1, entry 1 reads GetWatchVideo2.
    ++nextvideoNo;
  }
  for (size_t i = 0; i < reward.size() && i < rewardText.size(); ++i)
    SetText(rewardText[i], std::to_string(reward[i]));
}

void StoreScript::Update() {
  SetText(money, std::to_string(PrefsManager::GetCoinsValue()));
}

void StoreScript::ShowRewardedAd(int no) {
  if (!ValidOffer(no)) {
    engine::LogWarning("StoreScript: there is no offer " + std::to_string(no) + " (offers 1 to " +
                       std::to_string(numberOfvideo.size()) + "); no video started");
    return;
  }
  // Set before the video starts, because the callback brings only a result and WatchStatus takes
  // the offer from here.
  CurrentVideoNo = no;
  // The video service answers this panel directly; every other network pays through the reward
  // payout, which counts for an offer only under this type.
  Data::AdType = 6;
  if (services::VideoAds::IsReady(services::VideoAds::kRewardedPlacement)) {
    // The callback holds a reference rather than a bare this, so a result arriving after the panel
    // is gone is dropped.
    engine::Ref<StoreScript> self(this);
    services::VideoAds::Show(services::VideoAds::kRewardedPlacement,
                             [self](services::ShowResult result) {
                               if (auto* s = self.get()) s->HandleShowResult(int(result));
                             });
  } else if (services::AppLovin::IsIncentReady()) {
    services::AppLovin::ShowRewardedInterstitial();
  }
}

// Only 2 counts towards the offer; any value other than 1 or 2 is logged as a failure.
void StoreScript::HandleShowResult(int result) {
  if (result == 2) {
    WatchStatus();
    engine::LogDebug("The ad was successfully shown.");
  } else if (result == 1) {
    engine::LogDebug("The ad was skipped before reaching the end.");
  } else {
    engine::LogError("The ad failed to be shown.");
  }
}

void StoreScript::WatchStatus() {
  if (!ValidOffer(CurrentVideoNo)) {
    engine::LogWarning("StoreScript: a watched video for offer " + std::to_string(CurrentVideoNo) +
                       ", which does not exist; nothing counted");
    return;
  }
  auto& store = engine::Store::Get();
  const std::string key = CounterKey(CurrentVideoNo);
  const size_t i = size_t(CurrentVideoNo - 1);
  store.SetInt(key, store.GetInt(key, 0) + 1);
  engine::LogDebug("Watch Status Called");
  // With a target of 3, a reward of 200 and a stored 2, the count becomes 3, 200 coins are added,
  // the counter returns to 0 and the label reads "0 / 3".
  if (store.GetInt(key, 0) == numberOfvideo[i]) {
    AddToCoinBalance(reward[i]);
    store.SetInt(key, 0);
  }
  if (i < watchvideoCount.size())
    SetText(watchvideoCount[i], ProgressLabel(store.GetInt(key, 0), numberOfvideo[i]));
  SetText(money, std::to_string(PrefsManager::GetCoinsValue()));
  // Update refreshes only money, so cashtext gets its new balance here.
  SetText(cashtext, std::to_string(PrefsManager::GetCoinsValue()));
}

HAULER_COMPONENT(StoreScript) {
  t.Field("numberOfvideo", &StoreScript::numberOfvideo)
      .Field("reward", &StoreScript::reward)
      .Field("watchvideoCount", &StoreScript::watchvideoCount)
      .Field("rewardText", &StoreScript::rewardText)
      .Field("money", &StoreScript::money)
      .Field("cashtext", &StoreScript::cashtext)
      .Field("CurrentVideoNo", &StoreScript::CurrentVideoNo)
      .Field("nextvideoNo", &StoreScript::nextvideoNo)
      .Op("ShowRewardedAd", &StoreScript::ShowRewardedAd)
      .Op("HandleShowResult", &StoreScript::HandleShowResult)
      .Op("WatchStatus", &StoreScript::WatchStatus);
}

}  // namespace game
