#pragma once
// Platform services that answer on the main thread (HTTP downloads, the ad SDK simulators,
// toasts) hand their answers over here, once a frame, before the frame's starts. An answer that
// is ready during one frame therefore reaches the game in a later one, never inside a callback.
#include <functional>
#include <string>

namespace engine {

// Registers a poller for the rest of the run; `name` shows in the error line if it throws.
void AddServicePoller(std::string name, std::function<void()> poll);
// Runs every poller in the order they were added (the engine calls this at the start of a frame).
void PollServices();

}  // namespace engine
