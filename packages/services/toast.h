#pragma once
// The platform toast: a short line near the bottom of the screen for about 2 s (short) or 3.5 s
// (long) of real time, written to the log too. The player draws the visible ones; scripts and
// tests read the history.
#include <string>
#include <vector>

namespace services {

struct ToastLine {
  std::string text;
  bool isLong = false;
  float remaining = 0;  // real seconds still on screen
};

class Toast {
 public:
  static constexpr float kShortSeconds = 2.0f;
  static constexpr float kLongSeconds = 3.5f;

  static void ShowShort(const std::string& text);
  static void ShowLong(const std::string& text);

  // On screen now, oldest first.
  static const std::vector<ToastLine>& visible();
  // Every toast since the last Reset, oldest first.
  static const std::vector<std::string>& history();
  static void Reset();
};

}  // namespace services
