// The hauler binary against a network that never answers: the run ends when its time is up, not
// when the transfer's time-out would have ended it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/run_command.h"
#include "tests/loopback_server.h"

namespace {

TEST(NetworkExit, AStalledRemoteConfigFetchDoesNotHoldTheExit) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("hauler-netexit-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  testsupport::StalledServer stalled;
  std::ofstream(dir / "config.json") << R"({"remote_config.url": ")" << stalled.url("/remote.json")
                                     << R"(", "http.timeout_s": 120})";
  auto start = std::chrono::steady_clock::now();
  apptest::RunResult r = apptest::RunCommand(
      std::string(HAULER_BINARY) + " --headless --seconds 1 --config " +
      (dir / "config.json").string() + " --data-dir " + (dir / "data").string());
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.status, 0) << r.output;
  // Far below the 120 s the transfer would take to give up: the exit did not wait for it.
  EXPECT_LT(took, std::chrono::seconds(60)) << r.output;
  fs::remove_all(dir);
}

}  // namespace
