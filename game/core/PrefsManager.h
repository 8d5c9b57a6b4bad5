#pragma once
// The names of everything the game keeps between runs. Every accessor reads or writes the store
// at the moment of the call; nothing is kept here, so a value one component sets is what every
// other component reads next, in this scene or the next.
#include <string>

#include "engine/component.h"

namespace game {

class PrefsManager : public engine::Component {
 public:
  static int GetCurrentLevel();
  static void SetCurrentLevel(int level);
  static int GetLevelMode();
  static void SetLevelMode(int mode);
  static std::string GetGameMode();
  static void SetGameMode(const std::string& mode);
  static int GetLevelLocking();
  static void SetLevelLocking(int level);
  static int GetSnowLevelLocking();
  static void SetSnowLevelLocking(int level);
  static int GetDesertLevelLocking();
  static void SetDesertLevelLocking(int level);
  static int GetCoinsValue();
  static void SetCoinsValue(int coins);
  static int GetSelectedPlayerValue();
  static void SetSelectedPlayerValue(int vehicle);
  static float GetSound();
  static void SetSound(float volume);
  static int GetGameQuality();
  static void SetGameQuality(int quality);
  static int GetControlls();
  static void SetControlls(int controls);
  static int GetPrivacyPolicy();
  static void SetPrivacyPolicy(int accepted);
  static int GetComeFromSplash();
  static void SetComeFromSplash(int value);

  // Vehicle unlocks: 1 unlocked, 0 or absent locked. Vehicle 0 is always available.
  static int GetPlayerOneState();
  static void SetPlayerOneState(int state);
  static int GetPlayerTwoState();
  static void SetPlayerTwoState(int state);
  static int GetPlayerThreeState();
  static void SetPlayerThreeState(int state);
  static int GetPlayerFourState();
  static void SetPlayerFourState(int state);
  // Vehicle five shares vehicle four's key: saved progress on devices depends on it.
  static int GetPlayerFiveState();
  static void SetPlayerFiveState(int state);
  static int GetPlayerSixState();
  static void SetPlayerSixState(int state);
  static int GetPlayerSevenState();
  static void SetPlayerSevenState(int state);
  static int GetPlayerEightState();
  static void SetPlayerEightState(int state);
  static int GetPlayerNineState();
  static void SetPlayerNineState(int state);
  static int GetPlayerTenState();
  static void SetPlayerTenState(int state);

  // Best time of a mission level in an environment, seconds, under "BestTime<mode>_<level>"
  // (float); -1 when the level has not been won there yet (or the stored value is no time).
  static float GetBestTime(int mode, int level);
  static void SetBestTime(int mode, int level, float seconds);
};

}  // namespace game
