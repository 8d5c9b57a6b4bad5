#pragma once
// What the simulated platform services put on the desktop screen: loaded banners at their
// positions, toasts near the bottom, and the full-screen card of an ad on show, which holds the
// input until the player closes it.
#ifdef HAULER_HAS_DESKTOP
#include "engine/render/overlay.h"

namespace app {

void DrawPlatformOverlays(engine::render::OverlayCanvas& canvas);
// Installs the card's hold on the input; `interactive`: the card waits for its close button
// (the player) instead of closing itself after its length (scripts shown in a window).
void InstallAdCard(bool interactive);

}  // namespace app
#endif
