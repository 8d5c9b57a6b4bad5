#pragma once
// The player's frame loop as the platform runs it. The desktop loops until a frame asks to stop.
// A browser runs each frame from its animation frames, never blocking; there RunFrames does not
// return, and a page cannot quit: a quit goes back to the first scene.
#include <functional>

namespace engine::render {

// `frame` returns false to stop.
void RunFrames(std::function<bool()> frame);
bool PlatformCanQuit();
// True where the platform itself calls each frame at the display's pace (a browser): no swap
// interval to set, and the player never waits.
bool PlatformPacesFrames();

}  // namespace engine::render
