#pragma once
// On the chase camera: each time it is enabled (a nitrous boost) it pulls the camera back for
// 4 s with the boost effects showing, lets it return, and switches itself off 1.5 s later.
// The pull-back is drawn for a camera resting 6 m behind (out to 8 m at 3 m/s, back to 6 m at
// 6 m/s); a camera resting farther away gets the same shape scaled to its distance, so the 14 m
// drive camera goes out to 18.7 m and comes back to 14 m, not to 6 m.
#include "engine/component.h"
#include "engine/math.h"

namespace vehicle {
class ChaseCamera;
}

namespace game {

class CameraShake : public engine::Component {
 public:
  engine::GameObjectRef camTransform;  // empty: this object
  float shakeDuration = 0;
  float decreaseFactor = 1;
  engine::Ref<vehicle::ChaseCamera> chaseCamera;
  engine::Vec3 originalPos;
  engine::GameObjectRef nosEffect;
  engine::GameObjectRef airEffect;  // the first child, looked up at each enabling
  bool isOnce = false;
  // The distance the camera rests at between boosts; 0 takes the chase camera's own when the
  // component is created.
  float restDistance = 0;

  static constexpr float kDrawnRest = 6;  // m: the distance the pull-back's numbers are for
  static constexpr float kDrawnOut = 8;
  static constexpr float kOutRate = 3;   // m/s at the drawn distance
  static constexpr float kBackRate = 6;  // m/s

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void DisableScript();
};

}  // namespace game
