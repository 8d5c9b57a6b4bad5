#pragma once
// Vehicle unlock states by vehicle number (1 to 10; 4 and 5 share a key). Other numbers have no
// state: reads give 0, writes are dropped.
namespace game {
int GetVehicleState(int vehicle);
void SetVehicleState(int vehicle, int state);
}  // namespace game
