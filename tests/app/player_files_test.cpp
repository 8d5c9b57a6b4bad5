// The files a player's machine gets: settings with commented defaults, the log of the last five
// runs, the progress folder; and the start-up messages that name the file and the fix.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/run_command.h"

namespace {

namespace fs = std::filesystem;

using Outcome = apptest::RunResult;

class PlayerFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() /
            ("hauler-files-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    fs::create_directories(home_);
    root_ = home_;
  }
  void TearDown() override { fs::remove_all(root_); }

  // The game as a player starts it: a home folder, no XDG variables.
  Outcome Hauler(const std::string& args, const std::string& env = "") {
    return apptest::RunCommand("env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME HOME='" +
                               home_.string() + "' " + env + " " + HAULER_BINARY + " " + args);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path home_, root_;
};

TEST_F(PlayerFiles, AFreshHomeGetsCommentedSettingsProgressAndALog) {
  Outcome r = Hauler("--headless --seconds 0.5");
  ASSERT_EQ(r.status, 0) << r.output;
  auto config = home_ / ".config/hauler/config.json";
  std::string text = Read(config);
  EXPECT_EQ(text.rfind("//", 0), 0u) << "starts with its comments";
  auto j = nlohmann::json::parse(text, nullptr, false, true);
  ASSERT_TRUE(j.is_object()) << text;
  EXPECT_EQ(j["controls"]["keyboard"]["throttle"][0], "W");
  EXPECT_TRUE(fs::exists(home_ / ".local/share/hauler/prefs.db"));
  std::string log = Read(home_ / ".local/state/hauler/hauler.log");
  EXPECT_NE(log.find("hauler 0.1.0 starting"), std::string::npos) << log;
  EXPECT_NE(log.find("exit status 0"), std::string::npos) << log;

  // A second run reads the file the player may have edited and never overwrites it.
  std::ofstream(config) << "// mine\n{\"controls\": {\"keyboard\": {\"throttle\": [\"I\"]}}}\n";
  ASSERT_EQ(Hauler("--headless --seconds 0.1").status, 0);
  EXPECT_EQ(Read(config).rfind("// mine", 0), 0u);
}

TEST_F(PlayerFiles, TheLogKeepsTheLastFiveRuns) {
  for (int run = 1; run <= 7; ++run) {
    Outcome r = Hauler("--headless --seconds 0.1");
    ASSERT_EQ(r.status, 0) << r.output;
  }
  auto dir = home_ / ".local/state/hauler";
  for (const char* name :
       {"hauler.log", "hauler.log.1", "hauler.log.2", "hauler.log.3", "hauler.log.4"})
    EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_FALSE(fs::exists(dir / "hauler.log.5"));
  EXPECT_NE(Read(dir / "hauler.log.4").find("starting"), std::string::npos);
}

TEST_F(PlayerFiles, AGivenConfigWinsAndNoDefaultsAreWritten) {
  auto mine = home_ / "mine.json";
  std::ofstream(mine) << "{\"controls\": {\"keyboard\": {\"throttle\": \"Up\"}}}";
  Outcome r = Hauler("--headless --seconds 0.1 --config '" + mine.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_FALSE(fs::exists(home_ / ".config/hauler/config.json"));
}

TEST_F(PlayerFiles, VersionAndStartErrorsNameTheFileAndTheFix) {
  Outcome r = Hauler("--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "hauler 0.1.0\n");

  auto empty = home_ / "no-content";
  fs::create_directories(empty);
  r = Hauler("--headless --seconds 0.1", "HAULER_CONTENT='" + empty.string() + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("no game content in " + empty.string()), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("set HAULER_CONTENT"), std::string::npos) << r.output;

  // A data folder that cannot be made: the game plays on, saying which folder and what to do.
  auto file = home_ / "a-file";
  std::ofstream(file) << "x";
  r = Hauler("--headless --seconds 0.1 --data-dir '" + (file / "data").string() + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("cannot keep progress in " + (file / "data").string()), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("Make the folder writable or start with --data-dir"), std::string::npos)
      << r.output;

  // A settings folder that cannot be made: a warning naming it, the defaults, and a log.
  home_ /= "second-home";
  fs::create_directories(home_ / ".config");
  std::ofstream(home_ / ".config/hauler") << "not a folder";
  r = Hauler("--headless --seconds 0.1");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("config.json"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("pass --config FILE"), std::string::npos) << r.output;
}

// Without a display SDL would fall back to a driver that draws nowhere and the game would run
// unseen until killed; the player refuses, unless SDL_VIDEODRIVER asks for such a driver.
TEST_F(PlayerFiles, WithoutADisplayThePlayerRefusesToRunUnseen) {
  const std::string refusal =
      "cannot open a window: no display (set DISPLAY or WAYLAND_DISPLAY, or use --headless)\n";
  const std::string player = "timeout 60 env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY ";
  Outcome r = Hauler("", player + "-u DISPLAY");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, refusal);

  // A display named that nobody answers: SDL falls through to its offscreen driver.
  r = Hauler("", player + "DISPLAY=:7731");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("\n" + refusal), std::string::npos) << r.output;

  // Asked for by name, the offscreen driver plays (here, long enough for one screenshot).
  auto shot = home_ / "shot.png";
  r = Hauler("--screenshot '" + shot.string() + "' --at 0.2",
             "timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "
             "SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::exists(shot)) << r.output;
}

}  // namespace
