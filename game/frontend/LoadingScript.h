#pragma once
// An overlay that hides itself `time` seconds after it first shows.
#include "engine/component.h"

namespace game {

class LoadingScript : public engine::Component {
 public:
  float time = 2;

  void Start() override;
  void False();
};

}  // namespace game
