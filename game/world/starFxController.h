#pragma once
// The level complete panel's stars: hidden at first, then shown one every `delay` seconds until
// `ea` are shown; the reveal ends one further `delay` later.
#include <vector>

#include "engine/component.h"

namespace game {

class starFxController : public engine::Component {
 public:
  static inline engine::Ref<starFxController> myStarFxController;

  std::vector<engine::GameObjectRef> starFX;
  int ea = 0;
  int currentEa = 0;
  float delay = 0.5f;
  float currentDelay = 0;
  bool isEnd = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  void Reset();

 private:
  bool warned_ = false;
};

}  // namespace game
