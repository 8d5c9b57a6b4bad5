/*
 * Maps a vehicle number to the PrefsManager getter or setter for its state, as each has its own
 * named function. Both switches must list the same numbers, or a written state could not be read
 * back.
 */
#include "game/frontend/VehicleUnlocks.h"

#include "game/core/PrefsManager.h"

namespace game {

int GetVehicleState(int vehicle) {
  switch (vehicle) {
    case 1:
      return PrefsManager::GetPlayerOneState();
    case 2:
      return PrefsManager::GetPlayerTwoState();
    case 3:
      return PrefsManager::GetPlayerThreeState();
    case 4:
      return PrefsManager::GetPlayerFourState();
    case 5:
      return PrefsManager::GetPlayerFiveState();
    case 6:
      return PrefsManager::GetPlayerSixState();
    case 7:
      return PrefsManager::GetPlayerSevenState();
    case 8:
      return PrefsManager::GetPlayerEightState();
    case 9:
      return PrefsManager::GetPlayerNineState();
    case 10:
      return PrefsManager::GetPlayerTenState();
    default:
      // A number outside 1 to 10 can't be told apart here from a vehicle whose stored state is 0.
      return 0;
  }
}

void SetVehicleState(int vehicle, int state) {
  switch (vehicle) {
    case 1:
      // The setter returns nothing, so returning its call is allowed and ends the case without a
      // break.
      return PrefsManager::SetPlayerOneState(state);
    case 2:
      return PrefsManager::SetPlayerTwoState(state);
    case 3:
      return PrefsManager::SetPlayerThreeState(state);
    case 4:
      return PrefsManager::SetPlayerFourState(state);
    case 5:
      return PrefsManager::SetPlayerFiveState(state);
    case 6:
      return PrefsManager::SetPlayerSixState(state);
    case 7:
      return PrefsManager::SetPlayerSevenState(state);
    case 8:
      return PrefsManager::SetPlayerEightState(state);
    case 9:
      return PrefsManager::SetPlayerNineState(state);
    case 10:
      return PrefsManager::SetPlayerTenState(state);
    default:
      return;
  }
}

}  // namespace game
