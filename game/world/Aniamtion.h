#pragma once
// Scrolls its renderer's texture along the texture's first axis in game time.
#include "engine/component.h"
#include "engine/render_data/render_data.h"

namespace game {

class Aniamtion : public engine::Component {
 public:
  float scrollSpeed = 0.5f;
  engine::Ref<engine::MeshRenderer> rend;

  void Start() override;
  void Update() override;
};

}  // namespace game
