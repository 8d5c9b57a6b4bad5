#pragma once
// Scrolls its renderer's water texture along the texture's second axis in game time.
#include "engine/component.h"
#include "engine/render_data/render_data.h"

namespace game {

class WaterAnimation : public engine::Component {
 public:
  float scrollSpeed = 0.5f;
  engine::Ref<engine::MeshRenderer> rend;

  void Start() override;
  void Update() override;
};

}  // namespace game
