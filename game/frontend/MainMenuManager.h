#pragma once
// The main menu canvas: applies the stored settings when the menu scene starts (music, volume,
// quality, controls), shows the privacy notice on the first visit, keeps the coin balance shown,
// and carries the operations of the menu's buttons, slider and dialogs.
#include "engine/component.h"
#include "engine/ui/widgets.h"

namespace game {

class MainMenuManager : public engine::Component {
 public:
  engine::GameObjectRef soundOn;
  engine::GameObjectRef soundOff;
  engine::GameObjectRef ExitDialog;
  engine::GameObjectRef settingPannel;
  engine::GameObjectRef Modes;
  engine::GameObjectRef rewarded;
  engine::Ref<engine::Slider> volume_value;
  engine::Ref<engine::Text> CoinText;
  engine::GameObjectRef lMark, MMark, HMark;
  engine::GameObjectRef arrow, stering, tild;
  engine::GameObjectRef PrivacyDialog;
  bool isStart = false;
  // Web pages; the scene sets them, a setting may replace them (privacy.url, moregames.url).
  std::string privacyPolicyUrl;
  std::string moreGamesUrl;

  void Start() override;
  void Update() override;

  void SetGraphicQuality(int value);
  void SetControlls(int value);
  void SettingVolume();
  void MuteEvent();
  void UnMuteEvent();
  void ShowSettingsPanel();
  void BackfromSettingPannel();
  void ShowModeSelection();
  void QuitBtnEvent();
  void Yes();
  void No();
  void AcceptPolicy();
  void PrivacyPolicyLink();
  void RateUsButtonEvent();
  void MoreGamesEvent();
  void CloseAds(engine::GameObject* objectHide);
  void RewardedToUser();
  void offitagain();
  void ClickSound();
  void ButtonSound();
};

}  // namespace game
