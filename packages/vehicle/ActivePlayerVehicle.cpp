/*
 * Shares one static engine::Ref between Get, Set and Clear; Set replaces the previous car, and Get
 * gives null after Clear.
 */
#include "packages/vehicle/ActivePlayerVehicle.h"

namespace vehicle {

namespace {
engine::Ref<CarController>& Current() {
  static engine::Ref<CarController> current;
  return current;
}
}  // namespace

CarController* ActivePlayerVehicle::Get() {
  return Current().get();
}

void ActivePlayerVehicle::Set(CarController* car) {
  Current() = engine::Ref<CarController>(car);
}

void ActivePlayerVehicle::Clear() {
  Current().reset();
}

}  // namespace vehicle
