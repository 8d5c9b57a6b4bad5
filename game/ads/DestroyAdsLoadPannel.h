#pragma once
// A short-lived ad-loading panel: gone 0.3 s after each time it is shown.
#include "engine/component.h"

namespace game {

class DestroyAdsLoadPannel : public engine::Component {
 public:
  static constexpr float kDelay = 0.3f;
  void OnEnable() override;
};

}  // namespace game
