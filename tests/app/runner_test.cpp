// The hauler binary: exit statuses and the messages that name the fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/run_command.h"

namespace {

using apptest::RunResult;

// The arguments and env go into the shell line unquoted, so env can hold NAME=value assignments
// for this one run, and a path with a space would split into two words.
RunResult Hauler(const std::string& args, const std::string& env = "") {
  return apptest::RunCommand(env + " " + std::string(HAULER_BINARY) + " " + args);
}

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("hauler-runner-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a folder left by a run that was killed is emptied before
    // use.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Writes the script and returns the arguments that run it. Each call overwrites the same
  // s.script, so a returned line must be run before the next call; the data folder stays the same
  // for all runs of one test.
  std::string Script(const std::string& text) {
    auto p = dir_ / "s.script";
    // The unnamed stream closes at the end of this statement, so the whole text is on disk before
    // the binary opens it.
    std::ofstream(p) << text;
    return "--headless --data-dir " + (dir_ / "data").string() + " --script " + p.string();
  }
  std::filesystem::path dir_;
};

TEST_F(RunnerTest, ExitStatusAndMessageNameTheLine) {
  struct Case {
    const char* script;
    int status;
    const char* message;
  } cases[] = {
      {"expect scene 0\n", 0, "script passed"},
      {"frames 2\nexpect text /Canvas/Title \"nope\"\n", 1, "script line 2"},
      {"frames 1\nfly away\n", 2, "line 2: unknown command 'fly'"},
      {"frames\n", 2, "line 1: 'frames' takes 1 arguments, got 0"},
      {"expect colour /A red\n", 2, "unknown check 'expect colour'"},
      {"frames many\n", 2, "'many' is not a whole number"},
      {"print \"open\n", 2, "line 1: unterminated quote"},
      {"load 99\n", 2, "scene refused"},
      {"press /Canvas/Title\n", 1, "has no Button"},
      {"expect active /No/Such/Object\n", 1, "no object at '/No/Such/Object'"},
  };
  for (const auto& c : cases) {
    RunResult r = Hauler(Script(c.script));
    EXPECT_EQ(r.status, c.status) << c.script << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.script << r.output;
  }
}

TEST_F(RunnerTest, FileChecksHoldAMissingFileToLackEveryText) {
  // The folder is made here because the files must be in place before the binary first runs; the
  // checks look names up relative to --data-dir.
  std::filesystem::create_directories(dir_ / "data");
  std::ofstream(dir_ / "data" / "notes.txt") << "abc";
  std::ofstream(dir_ / "data" / "empty.txt");
  // The empty text is found in every file that exists, even one of no bytes, but not in a missing
  // one. So file-lacks with "" fails for notes.txt and empty.txt and passes for missing.txt.
  struct Case {
    const char* check;
    int status;
  } cases[] = {
      {"file-lacks missing.txt \"\"", 0},    {"file-lacks missing.txt \"abc\"", 0},
      {"file-contains missing.txt \"\"", 1}, {"file-lacks notes.txt \"\"", 1},
      {"file-lacks notes.txt \"b\"", 1},     {"file-lacks notes.txt \"x\"", 0},
      {"file-contains notes.txt \"b\"", 0},  {"file-contains empty.txt \"\"", 0},
      {"file-lacks empty.txt \"\"", 1},
  };
  for (const auto& c : cases) {
    RunResult r = Hauler(Script(std::string("expect ") + c.check + "\n"));
    EXPECT_EQ(r.status, c.status) << c.check << "\n" << r.output;
  }
}

TEST_F(RunnerTest, BadOptionsAreRefusedWithUsage) {
  RunResult r = Hauler("--fps zero");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("--fps needs a whole number"), std::string::npos) << r.output;
  // A minus sign is refused too: the seed must be a whole number from zero up.
  r = Hauler("--seed -1");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("--seed needs a whole number"), std::string::npos) << r.output;
  r = Hauler("--frobnicate");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("unknown option --frobnicate"), std::string::npos) << r.output;
}

TEST_F(RunnerTest, ARefusedFirstSceneExitsWithTwo) {
  // A content folder whose only scene names an unknown component type.
  auto content = dir_ / "content";
  std::filesystem::create_directories(content / "scenes");
  std::filesystem::create_directories(content / "assets");
  // The build list gives the bare name "bad", which stands for scenes/bad.json; being the only
  // entry, it is the scene the run starts with.
  std::ofstream(content / "build.json") << R"({"scenes": ["bad"]})";
  std::ofstream(content / "scenes" / "bad.json")
      << R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "NoSuchThing"}]}]}]})";
  RunResult r = Hauler("--headless --seconds 1 --data-dir " + (dir_ / "data").string(),
                       "HAULER_CONTENT=" + content.string());
  EXPECT_EQ(r.status, 2) << r.output;
  // The path in the message follows the nesting of the objects: B is a child of A, so the fault is
  // at /A/B.
  EXPECT_NE(r.output.find("bad.json: /A/B: unknown component type \"NoSuchThing\""),
            std::string::npos)
      << r.output;
}

}  // namespace
