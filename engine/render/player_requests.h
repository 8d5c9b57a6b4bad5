#pragma once
// Requests to the running player from game-side code (scripts, tools); read once a frame.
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

}  // namespace engine::render
