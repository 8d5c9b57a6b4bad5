#pragma once
// The coin offers panel: each video button sets its reward type and asks for a rewarded video.
#include "engine/component.h"

namespace game {

class CoinOffersPanel : public engine::Component {
 public:
  void RewardedAd(int AdType);
  void Back();
};

}  // namespace game
