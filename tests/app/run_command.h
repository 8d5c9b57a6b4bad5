#pragma once
// Runs a command line through the shell for the tests that start the game binary itself.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace apptest {

struct RunResult {
  int status;          // the exit status; -1 when the command did not exit normally
  std::string output;  // standard output and standard error together
};

inline RunResult RunCommand(const std::string& command) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  std::string out;
  std::array<char, 512> buf;
  while (p && fgets(buf.data(), int(buf.size()), p)) out += buf.data();
  int raw = p ? pclose(p) : -1;
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

}  // namespace apptest
