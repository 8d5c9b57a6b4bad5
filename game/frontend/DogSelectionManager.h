#pragma once
// The vehicle screen: browse the trucks one by one (each one shown is stored as the selected
// vehicle), buy locked ones with coins, and go on to the level selection canvas. It also switches
// between the menu scene's three canvases and asks for the banner while it is open.
#include <vector>

#include "engine/component.h"
#include "engine/ui/widgets.h"

namespace game {

// One vehicle's value bars, each an end value out of 100.
struct Specification {
  std::vector<int> Values;
};

class DogSelectionManager : public engine::Component {
 public:
  std::vector<Specification> SpecificationValue;
  std::vector<engine::GameObjectRef> sp_bar;
  int selectedDogValue = 0;
  std::vector<engine::GameObjectRef> selectedDogArray;
  std::vector<engine::GameObjectRef> selectedDogPanel;  // first child: lock overlay
  engine::GameObjectRef nextBtn, backBtn;
  engine::GameObjectRef dogSelectionCanvas, menuCanvas, levelSelectionCanvas;
  engine::GameObjectRef lockSprite;
  engine::GameObjectRef LOADING;
  engine::GameObjectRef Play;
  engine::GameObjectRef notCash;
  engine::GameObjectRef successPannel;
  engine::Ref<engine::Text> coinText;
  engine::Ref<engine::Text> ls_cointext;
  int ActiveDog = 1;
  engine::GameObjectRef perviousObject;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  void RedirectToDogSelection();
  void OnNextPressed();
  void OnBackPressed();
  void ShowDog(int val);
  void UnlockDog(int dogVal);
  void Success_purchase();
  void Ps_PlayEvent();
  void SelectDogPlay();
  void BackFromLevelScreen();
  void BackToMainCanvas();
  void SetLevelValue(int lValue);
  void LoadGamePlay();
  void GiveVideoReward();
  void OffNoCash();
  void Offsuccess();

 private:
  void SetSuccessMessage(const std::string& text);
  void ShowCoins();
  int rewardSubscription_ = 0;
};

}  // namespace game
