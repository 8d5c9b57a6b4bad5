// The cross-promotion page in the menu scene, in the real hauler binary under Xvfb: the catalogue
// and its icon come from a loopback server the test starts, and the screenshot shows the icon.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/render/player.h"
#include "tests/loopback_server.h"
#include "tests/render/game/gameplay_shot.h"

namespace {

// A 4 x 4 PNG, every pixel (200, 30, 30).
const std::string kRedPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00"
    "\x04\x08\x06\x00\x00\x00\xa9\xf1\x9e\x7e\x00\x00\x00\x12\x49\x44\x41\x54\x78\x9c\x63\x38\x21"
    "\x27\xf7\x1f\x19\x33\x90\x2e\x00\x00\x41\xb8\x20\x31\xfb\x35\x7b\x66\x00\x00\x00\x00\x49\x45"
    "\x4e\x44\xae\x42\x60\x82",
    75);

TEST(MoreGamesPage, ShowsTheDownloadedIcon) {
  if (!engine::render::DisplayAvailable()) GTEST_SKIP() << "no display";
  testsupport::LoopbackServer server;
  // The catalogue below embeds this server's own address for the icon, so both downloads stay on
  // the loopback.
  server.Serve("/icon0.png", kRedPng);
  server.Serve("/promo.json", R"({"Version": 1, "AppsList-Android": [{"AppTitle": "Other",
      "IconUrl": ")" + server.url("/icon0.png") +
                                  R"(", "Id": "org.example.other"}]})");
  // The process id keeps concurrent runs apart, and clearing the folder first means no data from
  // an earlier run can stand in for a download.
  auto dir = std::filesystem::temp_directory_path() / ("hauler-promo-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "data");
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the binary starts.
  std::ofstream(dir / "config.json")
      << R"({"crosspromo.descriptor_url": ")" << server.url("/promo.json") << R"("})";
  // The one-second wait after the press leaves time for two fetches in a row: the catalogue, then
  // the icon it names.
  std::ofstream(dir / "page.script") << "store int policy 1\nload menu\nframes 5\n"
                                        "press /MenuCanvas/OtherGames\nseconds 1\nscreenshot "
                                     << (dir / "page.png").string() << "\nframes 2\n";
  std::string command = std::string(HAULER_BIN) + " --script '" + (dir / "page.script").string() +
                        "' --config '" + (dir / "config.json").string() + "' --data-dir '" +
                        (dir / "data").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
  int status = std::system(command.c_str());
  // A process killed by a signal has no exit status, so WIFEXITED is checked first.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see " << (dir / "out.txt");
  // Exact counts, so a repeated download fails just as a missing one does.
  EXPECT_EQ(server.hits("/promo.json"), 1);
  EXPECT_EQ(server.hits("/icon0.png"), 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "Tolvan_SelfCrossPromo.json"));

  auto shot = render_testing::LoadPng((dir / "page.png").string());
  ASSERT_EQ(shot.w, shots::kW);
  // Any point inside the icon will do, as its pixels are all one colour; the tolerance accepts red
  // 188 to 212, green and blue 18 to 42.
  const uint8_t* px = shot.atUi(640, 400);
  EXPECT_NEAR(px[0], 200, 12);
  EXPECT_NEAR(px[1], 30, 12);
  EXPECT_NEAR(px[2], 30, 12);
  if (!std::getenv("HAULER_KEEP_SHOTS")) std::filesystem::remove_all(dir);
}

}  // namespace
