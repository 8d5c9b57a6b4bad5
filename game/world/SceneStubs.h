#pragma once
// Components that scenes may carry and that do nothing: kept so those scenes still load.
#include "engine/component.h"

namespace game {

class SetDogSpeed : public engine::Component {};
class ScaleAnim : public engine::Component {};
class ScaleAnimHand : public engine::Component {};

}  // namespace game
