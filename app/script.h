#pragma once
// Scenario scripts for the headless runner: one command a line (see README for the list).
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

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
};

class ScriptRunner {
 public:
  explicit ScriptRunner(int fps, ScriptView view = {}) : fps_(fps), view_(std::move(view)) {}
  // Exit status: 0 every check passed, 1 a check failed, 2 a bad command or a refused scene.
  int Run(const std::vector<ScriptLine>& lines);
  // Checks every command's name and argument count before anything runs.
  bool Validate(const std::vector<ScriptLine>& lines, std::string& error) const;

 private:
  struct Failure {
    int status;
    std::string message;
  };
  void Execute(const ScriptLine& line);
  void Expect(const std::vector<std::string>& words);
  // Argument readers: a missing object or component fails the check, a malformed word is bad input.
  engine::GameObject* object(const std::string& path) const;
  engine::Component* component(const std::string& ref) const;
  float number(const std::string& word) const;
  int integer(const std::string& word) const;
  void RunFrames(int n);
  void RunSeconds(float s);
  [[noreturn]] void Fail(const std::string& message) const;
  [[noreturn]] void Bad(const std::string& message) const;
  void Check(bool ok, const std::string& what, const std::string& expected,
             const std::string& actual) const;

  int fps_;
  ScriptView view_;
  const ScriptLine* current_ = nullptr;
};

}  // namespace app
