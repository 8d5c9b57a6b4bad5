/*
 * Enabling the component loads the countdown; Update widens the chase camera's distance while it
 * lasts, then narrows it back to restDistance. The first frame after the countdown hides the
 * effects and schedules DisableScript, which clears isOnce so that the next enabling runs the
 * whole sequence again.
 */
#include "game/world/CameraShake.h"

#include "engine/registry.h"
#include "engine/render_data/render_data.h"
#include "engine/time.h"
#include "packages/vehicle/ChaseCamera.h"

namespace game {

void CameraShake::Awake() {
  if (!camTransform) camTransform = engine::GameObjectRef(gameObject());
  chaseCamera =
      engine::Ref<vehicle::ChaseCamera>(gameObject()->GetComponentInParent<vehicle::ChaseCamera>());
  if (restDistance <= 0) restDistance = chaseCamera ? chaseCamera->distance : kDrawnRest;
  // Covers a chase camera whose own distance is not positive, so the scale in Update stays above
  // zero.
  if (restDistance <= 0) restDistance = kDrawnRest;
}

void CameraShake::OnEnable() {
  airEffect = engine::GameObjectRef(transform().childCount() ? transform().GetChild(0)->gameObject()
                                                             : nullptr);
  if (camTransform) originalPos = camTransform->transform.localPosition();
  shakeDuration = 4;
  if (nosEffect) nosEffect->SetActive(true);
  if (airEffect) {
    airEffect->SetActive(true);
    if (auto* ps = airEffect->GetComponent<engine::ParticleSystem>()) ps->Play();
  }
}

void CameraShake::Update() {
  const float dt = engine::Time::deltaTime;
  vehicle::ChaseCamera* cam = chaseCamera.get();
  // Resting at 14 m, the scale is 14 / 6 = 2.33: the camera goes out at 7 m/s, reaches about 18.7
  // m in 0.67 s and holds there until the countdown ends.
  const float scale = restDistance / kDrawnRest;
  if (shakeDuration > 0) {
    shakeDuration -= dt * decreaseFactor;
    if (cam && cam->distance < kDrawnOut * scale) cam->distance += kOutRate * scale * dt;
    return;
  }
  if (cam && cam->distance > restDistance) cam->distance -= kBackRate * scale * dt;
  shakeDuration = 0;
  if (camTransform) camTransform->transform.SetLocalPosition(originalPos);
  // Update still runs during the 1.5 s wait; the flag keeps DisableScript from being scheduled
  // again each frame.
  if (!isOnce) {
    isOnce = true;
    if (nosEffect) nosEffect->SetActive(false);
    if (airEffect) airEffect->SetActive(false);
    Invoke("DisableScript", 1.5f);
  }
}

void CameraShake::DisableScript() {
  SetEnabled(false);
  isOnce = false;
}

HAULER_COMPONENT(CameraShake) {
  t.Field("camTransform", &CameraShake::camTransform)
      .Field("decreaseFactor", &CameraShake::decreaseFactor)
      .Field("nosEffect", &CameraShake::nosEffect)
      .Field("shakeDuration", &CameraShake::shakeDuration)
      .Field("isOnce", &CameraShake::isOnce)
      .Field("restDistance", &CameraShake::restDistance)
      .Op("DisableScript", &CameraShake::DisableScript);
}

}  // namespace game
