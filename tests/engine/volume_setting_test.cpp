// The settings screen's music and effects sliders: they show the current levels, change the mix
// at once, and write the settings file once the slider rests or the panel closes.
#include "engine/audio/volume_setting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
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
