#pragma once
// Draws the TextMesh labels of the current camera's view: projected to the screen, sized by
// their distance, nearest on top, drawn over the 3D view and under the canvases; a label behind a
// wall or a building is left out.
#include "engine/render/ui_renderer.h"

namespace engine::render {

// `width` x `height` is the window in pixels. Returns how many labels were drawn.
int DrawTextLabels(UiRenderer& ui, int width, int height);

}  // namespace engine::render
