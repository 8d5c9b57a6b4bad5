#pragma once
// Sends its navigation agent once to where the "Enemy" object stands when it starts.
#include "engine/component.h"

namespace game {

class TestingScript : public engine::Component {
 public:
  engine::GameObjectRef enemy;

  void Start() override;
};

}  // namespace game
