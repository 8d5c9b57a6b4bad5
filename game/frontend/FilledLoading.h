#pragma once
// The loading bar: fills at 0.1 a second up to endpoint / 600 of full, and puts the game back to
// normal speed when it first shows (a home button may have left it paused).
#include "engine/component.h"
#include "engine/ui/widgets.h"

namespace game {

class FilledLoading : public engine::Component {
 public:
  float stratpoint = 0;
  float endpoint = 50;
  engine::Ref<engine::Image> image;

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
};

}  // namespace game
