#pragma once
// Marks an item that belongs to a level template. No fields, no behaviour.
#include "engine/component.h"

namespace game {

class LevelItems : public engine::Component {};

}  // namespace game
