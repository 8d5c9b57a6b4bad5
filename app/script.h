#pragma once
// Scenario scripts for the headless runner: one command a line (see README for the list).
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace app {

struct ScriptLine {
  int number = 0;
  std::string text;
  std::vector<std::string> words;
};

// Splits a script into commands; a word in double quotes may hold spaces (\" and \\ escape).
// Returns false and fills `error` with the line number on an unterminated quote.
bool ParseScript(const std::string& text, std::vector<ScriptLine>& lines, std::string& error);

// What a window adds when a script plays in one: each frame shown, and screenshots.
struct ScriptView {
  std::function<bool()> showFrame;                     // false once the window closed
  std::function<void(const std::string&)> screenshot;  // the next shown frame goes to a PNG
  std::function<void(const std::string&)> key;         // a menu key (up, enter, ...) as a key event
  std::function<void(engine::Vec2)> click;             // a left click at a canvas point
  std::function<void(bool)> focus;                     // the window's focus, as an event
};

class ScriptRunner {
 public:
  explicit ScriptRunner(int fps, ScriptView view = {}) : fps_(fps), view_(std::move(view)) {}
  // Exit status: 0 every check passed, 1 a check failed, 2 a bad command or a refused scene.
  int Run(const std::vector<ScriptLine>& lines);
  // Checks every command's name, argument count and numbers before anything runs.
  bool Validate(const std::vector<ScriptLine>& lines, std::string& error) const;

  // For the command handlers.
  void RunFrames(int n);
  void RunSeconds(float s);
  int fps() const { return fps_; }
  const ScriptView& view() const { return view_; }

 private:
  int fps_;
  ScriptView view_;
};

}  // namespace app
