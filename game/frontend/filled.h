#pragma once
// A value bar of the vehicle screen: fills at 0.6 a second up to endpoint / 100 of full and
// starts over from empty whenever SetEndpoint gives it a new value.
#include "engine/component.h"
#include "engine/ui/widgets.h"

namespace game {

class filled : public engine::Component {
 public:
  float stratpoint = 0;
  float endpoint = 50;
  engine::Ref<engine::Image> image;

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void SetEndpoint(int value);
};

}  // namespace game
