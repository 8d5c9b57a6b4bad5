#pragma once
// The scenario runner's command set as one table: each entry names a command (or an `expect`
// check), its arguments with their kinds and ranges, and its handler. Validation, execution and
// the README table's check all read this table, so adding a command is adding one entry.
#include <span>
#include <string>
#include <vector>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace app {

class ScriptRunner;

// What a handler throws: status 1 a check failed, 2 bad input (exit statuses of the runner).
struct ScriptFailure {
  int status;
  std::string message;
};
[[noreturn]] void Fail(const std::string& message);
[[noreturn]] void Bad(const std::string& message);
void Check(bool ok, const std::string& what, const std::string& expected,
           const std::string& actual);

enum class ArgKind { Word, Int, Number };

// One argument: its name as the usage shows it, and for numbers the accepted closed range.
struct ArgSpec {
  const char* name;
  ArgKind kind = ArgKind::Word;
  double min = 0, max = 0;
};
inline ArgSpec Word(const char* name) {
  return {name, ArgKind::Word};
}
inline ArgSpec Int(const char* name, double min, double max) {
  return {name, ArgKind::Int, min, max};
}
inline ArgSpec Number(const char* name, double min, double max) {
  return {name, ArgKind::Number, min, max};
}
// The widest range a plain number may take; infinities and NaN never pass.
inline constexpr double kAnyNumber = 1e9;

// Shared number readers: a malformed or out-of-range word is bad input (exit 2), naming `what`.
int ParseInt(const std::string& word, double min, double max, const std::string& what);
float ParseNumber(const std::string& word, double min, double max, const std::string& what);

class ScriptArgs;
using ScriptHandler = void (*)(ScriptRunner&, const ScriptArgs&);

struct ScriptCommand {
  std::string name;           // "frames", or "expect text" for a check
  std::vector<ArgSpec> args;  // after the name
  ScriptHandler run;
  int optional = 0;  // how many trailing args may be left out
  std::string usage() const;
};

// The words after a command's name, read through its argument descriptions.
class ScriptArgs {
 public:
  ScriptArgs(const ScriptCommand& command, const std::vector<std::string>& words)
      : command_(command), words_(words) {}
  size_t size() const { return words_.size(); }
  const std::string& operator[](size_t i) const { return words_[i]; }
  const std::string& name() const { return command_.name; }
  int Int(size_t i) const;       // checked against the argument's range
  float Number(size_t i) const;  // checked against the argument's range
  // A missing object or component fails the check; a malformed reference is bad input.
  engine::GameObject* Object(size_t i) const;
  engine::Component* Component(size_t i) const;

 private:
  const ScriptCommand& command_;
  const std::vector<std::string>& words_;
};

engine::GameObject* ObjectAt(const std::string& path);
engine::Component* ComponentAt(const std::string& ref);

// Every command and check, in the README's order.
const std::vector<ScriptCommand>& ScriptCommands();
// The parts of the table, one per file.
std::span<const ScriptCommand> RunCommands();
std::span<const ScriptCommand> CheckCommands();
std::span<const ScriptCommand> AdCommands();  // platform services and ads

// The entry a line names (two words for a check) and how many words that name took; nullptr and
// a message when there is none.
const ScriptCommand* FindScriptCommand(const std::vector<std::string>& words, size_t& nameWords,
                                       std::string& error);
// Argument count and every number's form and range; false with a message.
bool ValidateArgs(const ScriptCommand& command, const std::vector<std::string>& args,
                  std::string& error);

}  // namespace app
