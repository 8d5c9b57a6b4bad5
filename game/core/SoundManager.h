#pragma once
// The one sound manager: music on its own object's source, button clicks on the source of its
// first child `resource`. It is created once, survives every scene change, and a sound manager
// found in a later scene removes itself. The main menu's mute finds it by the tag "SoundManager".
#include <memory>

#include "engine/assets/assets.h"
#include "engine/component.h"
#include "engine/game_object.h"

namespace game {

class SoundManager : public engine::Component {
 public:
  // Reads empty once the registered sound manager is destroyed.
  static inline engine::Ref<SoundManager> Instance;

  engine::GameObjectRef resource;  // carries the effects source
  std::shared_ptr<engine::AudioClip> menuSound;
  std::shared_ptr<engine::AudioClip> BgSound;
  std::shared_ptr<engine::AudioClip> LevelComplete;
  std::shared_ptr<engine::AudioClip> click;
  bool isDeletePrefs = false;

  void Awake() override;

  // Music: the clip that was playing stops and `clip` starts from the beginning.
  void PlayAudio(std::shared_ptr<engine::AudioClip> clip);
  // Effects: `clip` starts from the beginning on resource's source, cutting any effect before.
  void PlayOneShotSounds(std::shared_ptr<engine::AudioClip> clip);
};

}  // namespace game
