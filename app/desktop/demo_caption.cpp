#include "app/desktop/demo_caption.h"

namespace app {

void DrawDemoCaption(engine::render::OverlayCanvas& c) {
  const float s = c.uiScale();
  const engine::Vec2 size = c.size();
  // Along the bottom edge, under the forks' lever: the dialogs the demo plays through (the
  // objective, the level's end) fill the middle and the HUD the top.
  engine::UiRect box{size.x * 0.5f - 260 * s, 8 * s, 520 * s, 40 * s};
  c.Box(box, {0.05f, 0.09f, 0.13f, 0.85f}, 14 * s);
  c.Label(box, "DEMO  \u00B7  press any key to play", 22 * s, {1.0f, 0.82f, 0.29f, 1});
}

}  // namespace app
