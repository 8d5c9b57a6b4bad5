/*
 * Switches its own object on or off, playing the click first in both directions.
 */
#include "game/frontend/MenuPanel.h"

#include "engine/registry.h"
#include "game/frontend/ClickSound.h"

namespace game {

void MenuPanel::Show() {
  PlayClick();
  gameObject()->SetActive(true);
}

void MenuPanel::Hide() {
  PlayClick();
  gameObject()->SetActive(false);
}

HAULER_COMPONENT(MenuPanel) {
  t.Op("Show", &MenuPanel::Show).Op("Hide", &MenuPanel::Hide);
}

}  // namespace game
