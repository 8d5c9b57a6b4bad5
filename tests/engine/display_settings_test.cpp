// The display settings: read from the settings file with wrong values refused, handed to the
// platform at once, and written back into the file without touching anything else; the command
// line's values hold for the run and are not written.
#include "engine/platform/display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/settings.h"
#include "engine/settings_file.h"
#include "engine/ui/ui_layout.h"
#include "tests/temp_dir.h"

namespace engine {
namespace {

class DisplaySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testdirs::MakeTempDir("hauler-display");
    previousPath_ = SettingsPath();
    SetSettingsPath(dir_ / "config.json");
    Settings::Get().Clear();
    Display::SetPlatform({[this](const DisplayConfig& c) { applied_.push_back(c); },
                          [] {
                            return std::vector<DisplayMode>{{1920, 1080}, {1280, 720}};
                          }});
  }
  void TearDown() override {
    Display::SetPlatform({});
    Display::Start({});
    SetSettingsPath(previousPath_);
    Settings::Get().Clear();
    std::filesystem::remove_all(dir_);
  }
  void WriteConfig(const std::string& text) {
    std::ofstream(dir_ / "config.json") << text;
    ASSERT_TRUE(Settings::Get().LoadFile((dir_ / "config.json").string()));
  }
  std::string File() {
    std::ifstream f(dir_ / "config.json");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_, previousPath_;
  std::vector<DisplayConfig> applied_;
};

TEST_F(DisplaySettingsTest, ReadsTheFileAndRefusesWrongValues) {
  WriteConfig(R"({"display.fullscreen": true, "display.width": 1024, "display.height": 768,
                  "display.x": 40, "display.y": 30, "display.fullscreen_mode": "1920x1080",
                  "display.vsync": false, "display.frame_cap": 120, "display.ui_scale": 125})");
  DisplayConfig c = Display::Load();
  EXPECT_TRUE(c.fullscreen);
  EXPECT_EQ(c.window, (DisplayMode{1024, 768}));
  EXPECT_EQ(c.x, 40);
  EXPECT_EQ(c.y, 30);
  EXPECT_EQ(c.mode, (DisplayMode{1920, 1080}));
  EXPECT_FALSE(c.vsync);
  EXPECT_EQ(c.frameCap, 120);
  EXPECT_EQ(c.uiScale, 125);

  // Each wrong value falls back to its default; the others stand.
  for (const char* json :
       {R"({"display.frame_cap": 45})", R"({"display.ui_scale": 200})",
        R"({"display.ui_scale": 74})", R"({"display.width": 10})", R"({"display.width": "wide"})",
        R"({"display.fullscreen_mode": "big"})", R"({"display.fullscreen_mode": "1920x"})",
        R"({"display.vsync": 1})", R"({"display.x": 5})"}) {
    Settings::Get().Clear();
    WriteConfig(json);
    EXPECT_EQ(Display::Load(), DisplayConfig{}) << json;
  }
}

TEST_F(DisplaySettingsTest, ApplyHandsOnAtOnceAndWritesOnlyWhatChanged) {
  WriteConfig(R"(// my notes
{
  "audio.music_volume": 0.3,  // quiet
  "display.vsync": true
}
)");
  Display::Start(Display::Load());
  DisplayConfig c = Display::current();
  c.frameCap = 30;
  c.uiScale = 150;
  c.vsync = false;
  Display::Apply(c);
  ASSERT_EQ(applied_.size(), 1u);
  EXPECT_EQ(applied_[0].frameCap, 30);
  EXPECT_FLOAT_EQ(UiLayout::userScale, 1.5f);
  const std::string file = File();
  EXPECT_NE(file.find("// my notes"), std::string::npos) << file;
  EXPECT_NE(file.find("\"audio.music_volume\": 0.3,  // quiet"), std::string::npos) << file;
  EXPECT_NE(file.find("\"display.vsync\": false"), std::string::npos) << file;
  EXPECT_NE(file.find("\"display.frame_cap\": 30"), std::string::npos) << file;
  EXPECT_NE(file.find("\"display.ui_scale\": 150"), std::string::npos) << file;
  EXPECT_EQ(file.find("display.width"), std::string::npos) << "unchanged values stay out\n" << file;

  // The same values again are no change: nothing is handed on.
  Display::Apply(c);
  EXPECT_EQ(applied_.size(), 1u);

  // The next run reads what was written.
  Settings::Get().Clear();
  ASSERT_TRUE(Settings::Get().LoadFile((dir_ / "config.json").string()));
  EXPECT_EQ(Display::Load(), c);
}

TEST_F(DisplaySettingsTest, CommandLineValuesAreNotWrittenUntilThePlayerChangesThem) {
  WriteConfig(R"({"display.width": 1600, "display.height": 900, "display.fullscreen": false})");
  DisplayConfig c = Display::Load();
  c.window = {800, 600};  // --width 800 --height 600
  c.fullscreen = true;    // --fullscreen
  Display::Start(c, {"window", "fullscreen"});
  Display::WindowChanged(c);
  Display::Save();
  EXPECT_NE(File().find("\"display.width\": 1600"), std::string::npos) << File();
  EXPECT_NE(File().find("\"display.fullscreen\": false"), std::string::npos) << File();

  // Chosen on the settings screen, the value is the player's and is written; the value still
  // held by the command line is not.
  c.window = {1024, 768};
  Display::Apply(c);
  EXPECT_NE(File().find("\"display.width\": 1024"), std::string::npos) << File();
  EXPECT_NE(File().find("\"display.height\": 768"), std::string::npos) << File();
  Display::Save();
  EXPECT_NE(File().find("\"display.fullscreen\": false"), std::string::npos) << File();
}

TEST(DisplayModeText, ReadsOnlyWholeSizes) {
  DisplayMode m;
  EXPECT_TRUE(Display::ParseMode("1920x1080", m));
  EXPECT_EQ(m, (DisplayMode{1920, 1080}));
  for (const char* bad : {"", "x", "1920", "1920x", "x1080", "1920x1080x", "-1x5", "10x10",
                          "99999x100", "1920 x 1080"})
    EXPECT_FALSE(Display::ParseMode(bad, m)) << bad;
  EXPECT_EQ(Display::ModeText({800, 600}), "800x600");
}

}  // namespace
}  // namespace engine
