#pragma once
// A settings slider for one audio channel (the music or the effects volume): shows the current
// level when it starts, applies a change at once, and writes the settings file once the player
// has let the slider rest for a moment or the panel closes, not on every step of a drag.
#include <string>

#include "engine/component.h"
#include "engine/ui/widgets.h"

namespace engine {

class VolumeSetting : public Component {
 public:
  Ref<Slider> slider;
  std::string channel = "music";  // music or effects

  void Start() override;
  void Update() override;
  void OnDisable() override;
  // Bound to the slider's value change.
  void Apply(float value);
  // The settings key of a channel; empty for an unknown one.
  static const char* Key(const std::string& channel);

 private:
  void Save();
  bool dirty_ = false;
  float changedAt_ = 0;  // unscaled time, so a paused game still saves
};

}  // namespace engine
