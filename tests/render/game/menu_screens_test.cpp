// The shipped menus on screen: a keyboard-only walk with real key events in a window, from the
// main menu to a level, and every screen photographed on the way shows a picture, not a blank.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/player.h"
#include "tests/render/game/gameplay_shot.h"

namespace {

int RunCommand(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MenuScreens, KeyboardWalkReachesALevelAndEveryScreenShows) {
  if (!engine::render::DisplayAvailable()) GTEST_SKIP() << "no display";
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("hauler-menu-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  const std::string script =
      std::string(HAULER_SOURCE_DIR) + "/tests/scenarios/window/menu_keyboard_walk.script";
  ASSERT_EQ(RunCommand("cd '" + dir.string() + "' && " + HAULER_BIN + " --script '" + script +
                       "' --data-dir '" + (dir / "data").string() + "' > walk.log 2>&1"),
            0)
      << "the walk failed; see " << (dir / "walk.log");
  for (const char* shot : {"menu_main", "menu_exit", "menu_settings", "menu_offers", "menu_trucks",
                           "menu_truck_locked", "menu_modes", "menu_levels", "menu_loading"}) {
    SCOPED_TRACE(shot);
    fs::path png = dir / (std::string(shot) + ".png");
    ASSERT_TRUE(fs::exists(png));
    shots::Image8 img = shots::LoadPng(png.string());
    ASSERT_GT(img.w, 0);
    // Text, panels and buttons make the picture vary; a blank or one-colour frame does not. The
    // loading screen is plain by design: a title and a bar.
    EXPECT_GT(shots::LumaStddev(img), std::string(shot) == "menu_loading" ? 4.0 : 12.0);
  }
  std::error_code ec;
  if (!std::getenv("HAULER_KEEP_SHOTS")) fs::remove_all(dir, ec);
}

}  // namespace
