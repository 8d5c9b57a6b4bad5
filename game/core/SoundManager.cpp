#include "game/core/SoundManager.h"

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/store/store.h"

namespace game {

void SoundManager::Awake() {
  if (Instance && Instance.get() != this) {
    // A later scene brought its own sound manager; the first one stays in charge.
    engine::Destroy(gameObject());
    return;
  }
  Instance = this;
  engine::DontDestroyOnLoad(gameObject());
  if (isDeletePrefs) engine::Store::Get().DeleteAll();
}

void SoundManager::PlayAudio(std::shared_ptr<engine::AudioClip> clip) {
  auto* music = GetComponent<engine::AudioSource>();
  if (!music) return;
  music->Stop();
  // The music loops, the level-complete jingle plays once: the clip says which it is.
  if (clip) music->loop = clip->loop;
  music->clip = std::move(clip);
  music->Play();
}

void SoundManager::PlayOneShotSounds(std::shared_ptr<engine::AudioClip> clip) {
  engine::GameObject* r = resource.get();
  auto* effects = r ? r->GetComponent<engine::AudioSource>() : nullptr;
  if (!effects) return;
  // Putting the clip on the source and playing it cuts whatever effect was still sounding.
  effects->clip = std::move(clip);
  effects->Play();
}

// PlayAudio and PlayOneShotSounds take a clip, which a button binding cannot pass.
HAULER_COMPONENT(SoundManager) {
  t.Field("resource", &SoundManager::resource)
      .Field("menuSound", &SoundManager::menuSound)
      .Field("BgSound", &SoundManager::BgSound)
      .Field("LevelComplete", &SoundManager::LevelComplete)
      .Field("click", &SoundManager::click)
      .Field("isDeletePrefs", &SoundManager::isDeletePrefs);
}

}  // namespace game
