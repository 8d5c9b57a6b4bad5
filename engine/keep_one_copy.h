#pragma once
// For objects that survive scene changes and are placed in more than one scene: the first
// object created with a given key stays; a later one with the same key turns itself off and is
// destroyed before any of its other components is created. Put it first on the object.
#include <string>

#include "engine/component.h"

namespace engine {

class KeepOneCopy : public Component {
 public:
  std::string key;
  void Awake() override;
};

}  // namespace engine
