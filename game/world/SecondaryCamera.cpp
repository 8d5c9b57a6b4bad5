/*
 * Start launches the Show coroutine, which does the whole sequence and ends by deactivating the
 * camera's object.
 */
#include "game/world/SecondaryCamera.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace game {
namespace {

engine::GameObject* Hud() {
  engine::GameObject* canvas = engine::FindWithTag("MainCanvas");
  if (!canvas || canvas->transform.childCount() == 0) return nullptr;
  return canvas->transform.GetChild(0)->gameObject();
}

}  // namespace

void SecondaryCamera::Start() {
  StartCoroutine(Show());
}

engine::Routine SecondaryCamera::Show() {
  // The wait below counts game time, so it would not end while the scale is 0.
  engine::Time::timeScale = 1;
  engine::GameObjectRef hud(Hud());
  if (hud)
    hud->SetActive(false);
  else
    engine::LogWarning("SecondaryCamera on '" + name() + "': no \"MainCanvas\" with a HUD child");
  co_await engine::WaitForSeconds(6);
  // The HUD found before the wait is reused, but tested again because it may be gone after 6 s.
  if (hud) hud->SetActive(true);
  gameObject()->SetActive(false);
}

HAULER_COMPONENT(SecondaryCamera) {}

}  // namespace game
