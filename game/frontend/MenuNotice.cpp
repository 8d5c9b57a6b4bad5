/*
 * Shows a message at once and hides it later through a timed Invoke of Hide by name.
 */
#include "game/frontend/MenuNotice.h"

#include "engine/registry.h"
#include "game/frontend/ClickSound.h"

namespace game {

void MenuNotice::Show(std::string message) {
  PlayClick();
  if (auto* t = text.get()) t->text = std::move(message);
  gameObject()->SetActive(true);
  // Drops the hide still pending from an earlier message, which would otherwise cut this one
  // short.
  CancelInvoke("Hide");
  Invoke("Hide", seconds);
}

void MenuNotice::Hide() {
  gameObject()->SetActive(false);
}

HAULER_COMPONENT(MenuNotice) {
  t.Field("text", &MenuNotice::text)
      .Field("seconds", &MenuNotice::seconds)
      .Op("Show", &MenuNotice::Show)
      .Op("Hide", &MenuNotice::Hide);
}

}  // namespace game
