// The cross-promotion page of the menu scene, played through the hauler binary from a cached
// catalogue whose one app is this game: the close control goes, and the page still lets the
// player out by Escape, a gamepad's B and its Back control.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/run_command.h"

namespace {

TEST(CrossPromoPage, TheOwnAppPickNeverTrapsThePlayer) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("hauler-promo-page-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "Tolvan_SelfCrossPromo.json")
      << R"({"Version": 1, "AppsList-Android": [{"AppTitle": "Us", "IconUrl": "", "Id": "org.hauler.game"}]})";
  std::ofstream(dir / "config.json") << R"({"app.identifier": "org.hauler.game"})";
  const std::string page = "/Overlays/MoreGamesPage";
  std::string script = "store int policy 1\nload menu\nframes 5\n";
  for (const char* leave : {"key escape", "key pad-b",
                            "click "
                            "/Overlays/MoreGamesPage/Window/Back"}) {
    script += "press /MenuCanvas/OtherGames\nuntil " + page +
              " active 2\nframes 10\n"
              "expect inactive " +
              page +
              "/Window/Close\n"
              "expect active " +
              page + "/Window/Back\n" + leave + "\nuntil " + page + " inactive 2\n";
  }
  std::ofstream(dir / "page.script") << script;
  apptest::RunResult r = apptest::RunCommand(
      std::string(HAULER_BINARY) + " --headless --script " + (dir / "page.script").string() +
      " --config " + (dir / "config.json").string() + " --data-dir " + (dir / "data").string());
  EXPECT_EQ(r.status, 0) << r.output;
  fs::remove_all(dir);
}

}  // namespace
