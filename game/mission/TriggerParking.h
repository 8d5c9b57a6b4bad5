#pragma once
// Parking: while this car, load or truck stays in a spot tagged "park", each stay report fills
// the indicator by 0.01; a full indicator freezes a car, advances the objective chain and
// removes the spot and this component.
#include "engine/component.h"
#include "engine/ui/widgets.h"

namespace game {

class TriggerParking : public engine::Component {
 public:
  engine::Ref<engine::Image> image;  // parking progress; may be shared by several cars
  bool isPark = false;               // this parking is done

  static constexpr float kFillPerReport = 0.01f;

  void OnTriggerStay(engine::Collider& other) override;

 private:
  bool warned_ = false;
};

}  // namespace game
