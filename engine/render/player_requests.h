#pragma once
// Requests to the running player from game-side code (scripts, tools); read once a frame.
#include <functional>
#include <string>

namespace engine::render {

struct PlayerRequests {
  std::string screenshot;  // write the next presented frame here
  bool quit = false;
  int exitCode = 0;
};

inline PlayerRequests& Requests() {
  static PlayerRequests r;
  return r;
}

// Hears each key, click, touch or gamepad button (`press`) and each pointer move before the game
// does; returning true takes the event from the game (an attract mode ending its demo).
inline std::function<bool(bool press)>& InputHook() {
  static std::function<bool(bool)> hook;
  return hook;
}

}  // namespace engine::render
