#pragma once
// The caption over an attract-mode demo: says it is a demo and how to get back.
#ifdef HAULER_HAS_DESKTOP
#include "engine/render/overlay.h"

namespace app {

void DrawDemoCaption(engine::render::OverlayCanvas& canvas);

}  // namespace app
#endif
