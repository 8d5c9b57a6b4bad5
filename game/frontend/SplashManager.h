#pragma once
// The splash screen: waits 3 s, then loads the menu scene in the background with its activation
// held until the load reports 0.9, showing "Loading N%" as it goes.
#include "engine/component.h"
#include "engine/routine.h"
#include "engine/ui/widgets.h"

namespace game {

class SplashManager : public engine::Component {
 public:
  bool deletePrefs = false;
  engine::Ref<engine::Text> m_Text;

  void Start() override;
  void LoadButton();

 private:
  engine::Routine StartRoutine();
  engine::Routine LoadScene();
  bool loading_ = false;
};

}  // namespace game
