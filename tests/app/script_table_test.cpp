// The script runner's command table: the README lists exactly its commands, and validation
// refuses malformed and out-of-range arguments before anything runs.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/script.h"
#include "app/script_commands.h"

namespace {

// Command names in the first column of the README's scenario-script table: `store int|...`,
// `expect active\|inactive\|missing PATH` -> store, expect active, expect inactive, ...
std::set<std::string> ReadmeCommands() {
  // A README that cannot be opened gives an empty set, which the caller checks for.
  std::ifstream in(std::string(HAULER_SOURCE_DIR) + "/README.md");
  std::string line;
  bool inSection = false;
  std::set<std::string> names;
  while (std::getline(in, line)) {
    // The flag is set afresh at each second-level heading, so the section ends at the next one. A
    // "### " heading does not match and leaves the flag alone.
    if (line.rfind("## ", 0) == 0) inSection = line == "## Scenario scripts";
    if (!inSection || line.rfind("| `", 0) != 0) continue;
    // Takes the text between the row's leading pipe and the first " | ". An escaped pipe inside
    // the cell has no spaces around it, so it does not end the cell early.
    std::string cell = line.substr(1, line.find(" | ") - 1);
    // One cell may hold several code spans; each turn handles one pair of backticks.
    for (size_t open = cell.find('`'); open != std::string::npos;) {
      size_t close = cell.find('`', open + 1);
      std::string span = cell.substr(open + 1, close - open - 1);
      // Pipes are escaped inside a table, so they are restored before the span is split into
      // words.
      for (size_t p; (p = span.find("\\|")) != std::string::npos;) span.replace(p, 2, "|");
      std::istringstream words(span);
      std::string first, second;
      words >> first >> second;
      // Only expect takes its second word into the name, one name for each alternative: "expect
      // active|inactive PATH" gives "expect active" and "expect inactive". For "store int|..." the
      // name is just "store".
      if (first != "expect") {
        names.insert(first);
      } else {
        std::istringstream alternatives(second);
        for (std::string alt; std::getline(alternatives, alt, '|');) names.insert("expect " + alt);
      }
      open = cell.find('`', close + 1);
    }
  }
  return names;
}

TEST(ScriptTable, ReadmeListsEveryCommandAndNoOther) {
  std::set<std::string> table;
  for (const auto& c : app::ScriptCommands()) {
    // A set would swallow a repeated name silently, so the result of the insert is what reveals
    // it.
    EXPECT_TRUE(table.insert(c.name).second) << "listed twice: " << c.name;
    EXPECT_NE(c.run, nullptr) << c.name;
  }
  std::set<std::string> readme = ReadmeCommands();
  ASSERT_FALSE(readme.empty()) << "no scenario-script table in README.md";
  // Both directions are needed: this loop finds commands the README lacks, the next one finds rows
  // for commands that do not exist.
  for (const auto& n : table) EXPECT_TRUE(readme.count(n)) << "README does not list " << n;
  for (const auto& n : readme) EXPECT_TRUE(table.count(n)) << "README lists unknown " << n;
}

// The first group separates three refusals: wrong form, as 2.5 for a whole number, no usable
// number, as 1e39, which is beyond the largest float, and a good number outside its range, as 1e9
// for timescale. The check word is not counted as an argument, so "expect position /A 0 0 0" has
// 4.
TEST(ScriptTable, ValidationRefusesBadArgumentsBeforeRunning) {
  struct Case {
    const char* line;
    const char* message;  // empty: accepted
  } cases[] = {
      {"frames 30", ""},
      {"frames -5", "'-5' is out of range for N (0..1e+06)"},
      {"frames 2.5", "'2.5' is not a whole number"},
      {"seconds inf", "'inf' is not a number"},
      {"seconds 1e39", "'1e39' is not a number"},
      {"seconds nan", "'nan' is not a number"},
      {"timescale 1e9", "out of range for V (0..100)"},
      {"timescale 0", ""},
      {"until /A active -1", "out of range for MAXSECONDS"},
      {"contact trigger-stay /A /B 101", ""},
      {"contact trigger-stay /A /B many", "'many' is not a whole number"},
      {"call /A#B Op", ""},
      {"call /A#B Op int:1 extra", "'call' takes 2 to 3 arguments, got 4"},
      {"store clear", ""},
      {"expect near /A#B speed 0 -1", "out of range for TOLERANCE"},
      {"expect position /A 0 0 0", "'expect position' takes 5 arguments, got 4"},
      {"expect", "'expect' needs a check"},
      {"expect colour /A red", "unknown check 'expect colour'"},
      {"fly away", "unknown command 'fly'"},
  };
  app::ScriptRunner runner(60);
  for (const auto& c : cases) {
    std::vector<app::ScriptLine> lines;
    std::string error;
    // Parsing must succeed even for the bad lines, so that the refusal below is known to come from
    // Validate.
    ASSERT_TRUE(app::ParseScript(c.line, lines, error)) << c.line;
    bool ok = runner.Validate(lines, error);
    // Accepted lines need their own branch, because searching for an empty message would succeed
    // in any error text.
    if (*c.message == '\0') {
      EXPECT_TRUE(ok) << c.line << ": " << error;
    } else {
      EXPECT_FALSE(ok) << c.line;
      EXPECT_NE(error.find(c.message), std::string::npos) << c.line << ": " << error;
      EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
    }
  }
}

}  // namespace
