// A reset engine starts the vehicle package afresh, as a new run would: no player's vehicle and the
// default touch-control layout, so no test fixture needs to know these.
#include "engine/engine.h"
#include "packages/vehicle/ActivePlayerVehicle.h"
#include "packages/vehicle/TouchControls.h"

namespace vehicle {
namespace {

[[maybe_unused]] const bool kHooked = [] {
  engine::Engine::Get().hooks.reset.push_back([] {
    ActivePlayerVehicle::Clear();
    TouchControls::SetType(ControlType::Buttons);
  });
  return true;
}();

}  // namespace
}  // namespace vehicle
