// The settings screen's music and effects sliders: they show the current levels, change the mix
// at once, and write the settings file once the slider rests or the panel closes.
#include "engine/audio/volume_setting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/settings_file.h"
#include "tests/temp_dir.h"

namespace engine {
namespace {

class VolumeSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    dir_ = testdirs::MakeTempDir("hauler-vol");
    previousPath_ = SettingsPath();
    SetSettingsPath(dir_ / "config.json");
    Settings::Get().Clear();
    AudioMix::music = 0.7f;
    AudioMix::effects = 1.0f;
    panel = Engine::Get().CreateObject("Panel");
    music = Add("Music", "music");
    effects = Add("Effects", "effects");
    Tick(1);
  }
  void TearDown() override {
    ResetAll();
    SetSettingsPath(previousPath_);
    Settings::Get().Clear();
    AudioMix::music = AudioMix::effects = 1.0f;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Slider* Add(const char* name, const char* channel) {
    GameObject* g = Engine::Get().CreateObject(name, panel);
    auto* s = g->AddComponent<Slider>();
    auto* v = g->AddComponent<VolumeSetting>();
    v->slider = Ref<Slider>(s);
    v->channel = channel;
    Binding b;
    b.target = GameObjectRef(g);
    b.component = "VolumeSetting";
    b.operation = "Apply";
    s->onValueChanged.push_back(b);
    return s;
  }
  static void Tick(int frames) {
    for (int i = 0; i < frames; ++i) Engine::Get().Tick(1.0f / 60.0f);
  }
  std::string File() const {
    std::ifstream in(dir_ / "config.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  GameObject* panel = nullptr;
  Slider* music = nullptr;
  Slider* effects = nullptr;
  std::filesystem::path dir_, previousPath_;
};

TEST_F(VolumeSettingTest, ShowsAppliesAtOnceAndSavesOnceTheSliderRests) {
  EXPECT_FLOAT_EQ(music->value(), 0.7f);
  EXPECT_FLOAT_EQ(effects->value(), 1.0f);

  // A drag: each step applies to the mix at once, the file waits.
  for (float v : {0.6f, 0.5f, 0.4f}) {
    music->SetValue(v);
    Tick(2);
  }
  EXPECT_FLOAT_EQ(AudioMix::music, 0.4f);
  EXPECT_FLOAT_EQ(AudioMix::effects, 1.0f) << "the other channel is untouched";
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config.json"));
  Tick(40);
  EXPECT_NE(File().find("\"audio.music_volume\": 0.4"), std::string::npos) << File();

  // Closing the panel right after a change saves it too.
  effects->SetValue(0.25f);
  panel->SetActive(false);
  EXPECT_FLOAT_EQ(AudioMix::effects, 0.25f);
  EXPECT_NE(File().find("\"audio.effects_volume\": 0.25"), std::string::npos) << File();
}

// The player's file with a syntax error plays on the defaults; the sliders' saves never write
// over it (nor over its .bak), and the player hears of it once.
TEST_F(VolumeSettingTest, ASettingsFileThatDoesNotParseSurvivesEverySaveByteForByte) {
  const std::string broken =
      "// my settings\n{\n  \"audio.music_volume\": 0.2,\n  \"controls\": {},\n}\n";
  std::ofstream(dir_ / "config.json") << broken;
  std::ofstream(dir_ / "config.json.bak") << "the earlier file";
  EXPECT_FALSE(Settings::Get().LoadFile((dir_ / "config.json").string()));
  std::vector<std::string> notices;
  SetSettingsNotice([&](const std::string& text) { notices.push_back(text); });
  ClearLog();
  for (float v : {0.3f, 0.6f}) {
    music->SetValue(v);
    Tick(40);
  }
  effects->SetValue(0.1f);
  panel->SetActive(false);
  SetSettingsNotice(nullptr);
  EXPECT_EQ(File(), broken);
  std::ifstream bak(dir_ / "config.json.bak");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bak), {}), "the earlier file");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config.json.tmp"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "Settings file could not be read: changes are not saved this run");
  int errors = 0;
  for (const LogLine& l : LogLines()) errors += l.level == LogLevel::Error;
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(LogContains(
      "config.json: invalid JSON: [json.exception.parse_error.101] parse error at line 5, column "
      "1: syntax error while parsing object key - unexpected '}'; expected string literal; the "
      "changes of this run are not saved and the file stays as it is"));
}

// A file that parses keeps every byte but the slider's value; the file before is the .bak; a
// settings file the player linked from elsewhere stays a link, its target written.
TEST_F(VolumeSettingTest, ASaveChangesOnlyTheSlidersValueAndWritesThroughAPlayersLink) {
  const std::string mine =
      "// my settings\n{\n  // quiet at night\n  \"audio.music_volume\": 0.2, /* was 0.5 */\n"
      "  \"network.probe_address\": \"127.0.0.1\"\n}\n";
  std::filesystem::create_directories(dir_ / "dotfiles");
  std::ofstream(dir_ / "dotfiles" / "hauler.json") << mine;
  std::filesystem::create_symlink("dotfiles/hauler.json", dir_ / "config.json");
  ASSERT_TRUE(Settings::Get().LoadFile((dir_ / "config.json").string()));
  music->SetValue(0.45f);
  Tick(40);
  std::string expected = mine;
  expected.replace(expected.find("0.2"), 3, "0.45");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "config.json"));
  EXPECT_EQ(File(), expected);
  std::ifstream bak(dir_ / "config.json.bak");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bak), {}), mine);
}

TEST_F(VolumeSettingTest, AnUnknownChannelChangesNothing) {
  GameObject* g = Engine::Get().CreateObject("Odd", panel);
  auto* v = g->AddComponent<VolumeSetting>();
  v->channel = "voices";
  Tick(1);
  v->Apply(0.1f);
  EXPECT_FLOAT_EQ(AudioMix::music, 0.7f);
  EXPECT_FLOAT_EQ(AudioMix::effects, 1.0f);
  EXPECT_FALSE(Settings::Get().Has("voices"));
}

}  // namespace
}  // namespace engine
