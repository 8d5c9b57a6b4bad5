#pragma once
// A tail lamp that lights up while its vehicle brakes: the lamp's renderer shows `brakeMaterial`
// while the controller is enabled, its brake input is at least `from` and the vehicle is not
// reversing (held at a standstill the brake pedal reverses, and that is no braking).
#include <memory>

#include "engine/assets/assets.h"
#include "engine/component.h"
#include "engine/render_data/render_data.h"
#include "packages/vehicle/CarController.h"

namespace vehicle {

class BrakeLamp : public engine::Component {
 public:
  engine::Ref<CarController> car;  // empty: the first one above the lamp
  std::shared_ptr<engine::Material> brakeMaterial;
  float from = 0.1f;

  bool lit() const { return lit_; }
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Ref<engine::MeshRenderer> lamp_;
  std::shared_ptr<engine::Material> normal_;
  bool lit_ = false;
};

}  // namespace vehicle
