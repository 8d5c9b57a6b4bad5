/*
 * Ties one slider to a field of AudioMix and to its setting. Start copies the level to the slider,
 * Apply changes the mix and the in-memory setting and marks them unsaved, and Update or OnDisable
 * calls Save. An unknown channel has no level, so Apply leaves before marking anything.
 */
#include "engine/audio/volume_setting.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/settings.h"
#include "engine/settings_file.h"
#include "engine/time.h"

namespace engine {
namespace {
constexpr float kSaveAfter = 0.5f;  // seconds the slider rests before the file is written

float* Level(const std::string& channel) {
  if (channel == "music") return &AudioMix::music;
  if (channel == "effects") return &AudioMix::effects;
  return nullptr;
}
}  // namespace

const char* VolumeSetting::Key(const std::string& channel) {
  if (channel == "music") return "audio.music_volume";
  if (channel == "effects") return "audio.effects_volume";
  return "";
}

void VolumeSetting::Start() {
  float* level = Level(channel);
  if (!level) {
    LogError("VolumeSetting on '" + gameObject()->name + "': unknown channel '" + channel +
             "' (music or effects)");
    return;
  }
  if (Slider* s = slider.get()) s->SetValueWithoutNotify(*level);
}

// 0.337 goes to the mix as it is and to the settings as 0.34; NaN or infinity changes nothing.
void VolumeSetting::Apply(float value) {
  float* level = Level(channel);
  if (!level || !std::isfinite(value)) return;
  *level = std::clamp(value, 0.0f, 1.0f);
  // Two decimals keep the file readable; the mix uses the exact value.
  Settings::Get().Set(Key(channel), std::round(double(*level) * 100.0) / 100.0);
  dirty_ = true;
  changedAt_ = Time::unscaledTime;
}

void VolumeSetting::Update() {
  // Each change restarts the wait: changes at 10.0 and 10.3 s give one save, at about 10.8 s.
  if (dirty_ && Time::unscaledTime - changedAt_ >= kSaveAfter) Save();
}

void VolumeSetting::OnDisable() {
  if (dirty_) Save();
}

void VolumeSetting::Save() {
  dirty_ = false;
  SaveSettings({Key(channel)});
}

HAULER_COMPONENT(VolumeSetting) {
  t.Field("slider", &VolumeSetting::slider)
      .Field("channel", &VolumeSetting::channel)
      .Op("Apply", &VolumeSetting::Apply);
}

}  // namespace engine
