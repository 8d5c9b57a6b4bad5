#pragma once
// The one place a watched rewarded video is paid, by the reward type the offer button set before
// it asked for the video. Every ad network's reward event runs RewardedAdWatched.
#include "engine/component.h"
#include "engine/event.h"

namespace game {

class Data : public engine::Component {
 public:
  // 2: 500 coins, 3: 1000, 4: 1000 and OnRewardedUser, 6: one video for the current offer.
  static inline int AdType = 0;
  // Raised after a type-4 payout (the vehicle screen closes its not-enough-coins panel).
  static inline engine::Event<> OnRewardedUser;

  static void RewardedAdWatched();

  void Start() override;
};

}  // namespace game
