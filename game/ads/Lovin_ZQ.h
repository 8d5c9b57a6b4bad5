#pragma once
// The AppLovin adapter: starts the SDK and reacts to the event texts it sends back: pays approved
// rewards, silences the game while an AppLovin ad plays, reloads failed rewarded videos (at most
// 100 times between visits to the main menu or loads that fill).
#include <string>

#include "engine/component.h"
#include "engine/scene_manager.h"

namespace game {

class Lovin_ZQ : public engine::Component {
 public:
  static inline std::string sdkKey;

  engine::Scene ActiveSceneName;
  int MenuSceneName = 1;
  int count = 0;

  static constexpr int kMaxReloads = 100;

  void Start() override;
  void onAppLovinEventReceived(std::string text);
};

}  // namespace game
