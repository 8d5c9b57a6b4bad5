#pragma once
// Audio sources and the global listener volume. What plays goes through an AudioBackend: the
// headless one keeps the state for tests, the desktop one plays through SDL2_mixer.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  // Music follows the music volume, every other source the effects volume (AudioMix).
  bool music = false;

  ~AudioSource() override;

  // A disabled source, or one on an inactive object, plays nothing (and says nothing about it).
  // Play starts `clip` from the beginning, or resumes it after Pause.
  void Play();
  // Stops the clip and the one-shot.
  void Stop();
  void Pause();
  // Plays a clip over whatever this source plays, without changing `clip`. One one-shot at a
  // time: a new one cuts the one still sounding.
  void PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1.0f);
  // The clip (not the one-shot) is playing: from Play until its length has passed in unscaled
  // time (scaled by pitch), for ever when `loop`.
  bool isPlaying() const;
  bool isPlayingOneShot() const;
  // Seconds into the current clip.
  float time() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Set by the audio system: when the clip started, in unscaled time.
  float startedAt = -1;
  bool playing = false;
  std::shared_ptr<AudioClip> playingClip;
  bool paused = false;
  float pausedTime = 0;  // seconds into the clip when it was paused
  std::shared_ptr<AudioClip> oneShotClip;
  float oneShotStartedAt = -1;
  float oneShotVolume = 1;
};

// The player's music and effects volumes (settings "audio.music_volume", "audio.effects_volume",
// 0..1), under the listener volume, which stays the game's master switch.
struct AudioMix {
  static inline float music = 1.0f;
  static inline float effects = 1.0f;
  static float Of(const AudioSource& s) { return s.music ? music : effects; }
  // Reads both from the settings; a value out of 0..1 is clamped, a wrong type logged.
  static void LoadFromSettings();
};

struct AudioListener {
  static float volume();  // 0..1, scales everything
  static void SetVolume(float v);
  static inline bool pause = false;
};

// What the game asked of the sound system, in order; the headless backend keeps these.
struct AudioEvent {
  enum Kind { Play, Stop, OneShot, Volume } kind;
  std::string source;  // object name
  std::string clip;
  float volume;
  float time;  // unscaled time
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Play(AudioSource& source, const AudioClip& clip, bool oneShot) = 0;
  virtual void Stop(AudioSource& source) = 0;
  // Called once a frame with every live source so volumes, pitch and pausing follow.
  virtual void Update(const std::vector<AudioSource*>& sources, float listenerVolume) = 0;
  // While the application is held every sound holds where it is.
  virtual void SetHeld(bool) {}
};

class HeadlessAudio : public AudioBackend {
 public:
  void Play(AudioSource& source, const AudioClip& clip, bool oneShot) override;
  void Stop(AudioSource& source) override;
  void Update(const std::vector<AudioSource*>&, float) override {}
  std::vector<AudioEvent> events;
};

class Audio {
 public:
  static Audio& Get();
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }
  // The headless backend's record, or nullptr when another backend is in use.
  HeadlessAudio* headless() { return dynamic_cast<HeadlessAudio*>(backend_.get()); }
  const std::vector<AudioSource*>& sources() const { return sources_; }
  void Register(AudioSource* s);
  void Unregister(AudioSource* s);
  void Update();  // once a frame
  void Reset();
  // The application's hold (Application::SetHeld): every sound pauses and resumes as it was.
  void SetHeld(bool held);
  bool held() const { return held_; }

 private:
  Audio();
  std::unique_ptr<AudioBackend> backend_;
  bool held_ = false;
  std::vector<AudioSource*> sources_;
};

}  // namespace engine
