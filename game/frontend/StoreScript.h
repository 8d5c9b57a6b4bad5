#pragma once
// The watch-several-videos offers. Offers are numbered from 1 on their buttons and in the store
// keys ("GetWatchVideo1" is the first offer's counter); offer number n is entry n - 1 of the
// arrays. A number outside the offers is refused with a warning and nothing is stored.
#include <vector>

#include "engine/component.h"
#include "engine/ui/widgets.h"

namespace game {

class StoreScript : public engine::Component {
 public:
  std::vector<int> numberOfvideo;
  std::vector<int> reward;
  std::vector<engine::Ref<engine::Text>> watchvideoCount;
  std::vector<engine::Ref<engine::Text>> rewardText;
  engine::Ref<engine::Text> money;
  engine::Ref<engine::Text> cashtext;
  int CurrentVideoNo = 0;
  int nextvideoNo = 0;

  void Start() override;
  void Update() override;
  void ShowRewardedAd(int no);
  void HandleShowResult(int result);  // 0 failed, 1 skipped, 2 finished
  void WatchStatus();

  static std::string CounterKey(int no);
  static std::string ProgressLabel(int count, int needed);

 private:
  bool ValidOffer(int no) const;
};

}  // namespace game
