/*
 * Runs frames back to back in a blocking loop, with no waiting of its own.
 */
#include "engine/render/frame_loop.h"

namespace engine::render {

void RunFrames(std::function<bool()> frame) {
  while (frame()) {
  }
}

bool PlatformCanQuit() {
  return true;
}

bool PlatformPacesFrames() {
  return false;
}

}  // namespace engine::render
