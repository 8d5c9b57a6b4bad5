#pragma once
// Marks the root of a level template that LevelSpawningManager creates. No fields, no behaviour.
#include "engine/component.h"

namespace game {

class LevelData : public engine::Component {};

}  // namespace game
