// The browser's frame loop: one frame per animation frame. After each frame the page hears of
// the first drawn frame (its loading screen goes) and of saves to flush to the browser's storage.
#include <emscripten/emscripten.h>

#include <utility>

#include "engine/render/frame_loop.h"
#include "engine/store/store.h"

namespace engine::render {
namespace {

std::function<bool()> g_frame;
unsigned long long g_flushedWrites = 0;
bool g_shown = false;

void OneFrame() {
  const double start = emscripten_get_now();
  const bool more = g_frame();
  // The work of each frame (ms), for the page's figures: Module.haulerFrameTimes.
  EM_ASM(
      {
        const t = Module.haulerFrameTimes = Module.haulerFrameTimes || [];
        t.push($0);
        if (t.length > 600) t.shift();
      },
      emscripten_get_now() - start);
  if (!g_shown) {
    g_shown = true;
    EM_ASM({
      if (Module.haulerFirstFrame) Module.haulerFirstFrame();
    });
  }
  const unsigned long long writes = Store::Get().savedWrites();
  if (writes != g_flushedWrites) {
    g_flushedWrites = writes;
    EM_ASM({
      if (Module.haulerFlushSaves) Module.haulerFlushSaves();
    });
  }
  if (!more) emscripten_cancel_main_loop();
}

}  // namespace

void RunFrames(std::function<bool()> frame) {
  g_frame = std::move(frame);
  g_flushedWrites = Store::Get().savedWrites();
  // Frames at the display's rate; the call unwinds main's stack and never returns.
  emscripten_set_main_loop(&OneFrame, 0, 1);
}

bool PlatformCanQuit() {
  return false;
}

bool PlatformPacesFrames() {
  return true;
}

}  // namespace engine::render
