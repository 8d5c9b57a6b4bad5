#pragma once
// A level prop that looks different in each environment (a leafy tree, a snowy pine, a dry
// tree): each time its object is activated, the element of `looks` for the stored environment
// mode is switched on and the others off; an empty element shows nothing extra (snow on rocks
// only in the snow). Colliders stay on the prop itself, so the look never
// moves what the trucks hit.
#include <vector>

#include "engine/component.h"

namespace game {

class EnvironmentLook : public engine::Component {
 public:
  std::vector<engine::GameObjectRef> looks;  // by environment mode

  void OnEnable() override;
};

}  // namespace game
