/*
 * Tracks what a source plays by start times on the unscaled clock, and passes play and stop
 * requests to one replaceable backend. A source joins the shared list when enabled and leaves it
 * when disabled or destroyed. Nothing counts a clip down: isPlaying and time work from the start
 * time, the pitch and the clip length, and Audio::Update clears finished clips at frame end before
 * handing the list to the backend. With the headless backend, requests become entries in a bounded
 * event list.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/settings.h"
#include "engine/time.h"

namespace engine {
namespace {

float g_listenerVolume = 1.0f;
// A headless run of hours still keeps a bounded record.
constexpr size_t kMaxEvents = 20000;

float Now() {
  return Time::unscaledTime;
}

// How long a clip sounds at this pitch, in seconds.
float Duration(const AudioClip& c, float pitch) {
  // A 6 s clip at pitch 2 lasts 3 s. A pitch of zero or below counts as 1, here and in PitchRate,
  // so the two agree on when a clip ends.
  return c.length() / (pitch > 0 ? pitch : 1.0f);
}
float PitchRate(float pitch) {
  return pitch > 0 ? pitch : 1.0f;
}

void Record(AudioEvent e) {
  HeadlessAudio* h = Audio::Get().headless();
  if (!h) return;
  // At 20000 events the oldest 10000 go in one block, so the costly shift of the vector happens
  // rarely and the newest stay in order.
  if (h->events.size() >= kMaxEvents)
    h->events.erase(h->events.begin(), h->events.begin() + kMaxEvents / 2);
  h->events.push_back(std::move(e));
}

}  // namespace

// --- AudioSource ---

AudioSource::~AudioSource() {
  Audio::Get().Unregister(this);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled() || !clip) return;
  if (paused && playingClip == clip) {
    // Backdates the start so that time() carries on from the pause. Paused 3 s into a clip at
    // pitch 1.5, the start is set 2 s ago, and 2 * 1.5 gives 3 again.
    startedAt = Now() - pausedTime / PitchRate(pitch);
  } else {
    playingClip = clip;
    startedAt = Now();
  }
  paused = false;
  playing = true;
  Audio::Get().backend().Play(*this, *clip, false);
}

void AudioSource::Stop() {
  // Read before the flags are cleared, so a source with nothing going sends the backend no stop.
  bool sounding = playing || paused || oneShotClip;
  playing = false;
  paused = false;
  oneShotClip.reset();
  if (sounding) Audio::Get().backend().Stop(*this);
}

void AudioSource::Pause() {
  if (!isPlaying()) return;
  // time() must be read before the flags change; once paused is true it would only return the old
  // pausedTime.
  pausedTime = time();
  paused = true;
  playing = false;
  Audio::Get().backend().Stop(*this);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
  if (!isActiveAndEnabled() || !c) return;
  oneShotClip = c;
  oneShotStartedAt = Now();
  oneShotVolume = volumeScale;
  Audio::Get().backend().Play(*this, *c, true);
}

bool AudioSource::isPlaying() const {
  if (!playing || !playingClip) return false;
  return loop || Now() - startedAt < Duration(*playingClip, pitch);
}

bool AudioSource::isPlayingOneShot() const {
  return oneShotClip && Now() - oneShotStartedAt < Duration(*oneShotClip, pitch);
}

float AudioSource::time() const {
  if (paused) return pausedTime;
  if (!playing || !playingClip) return 0;
  float len = playingClip->length();
  float t = (Now() - startedAt) * PitchRate(pitch);
  if (len <= 0) return 0;
  // Ten seconds into a looping 4 s clip reads as 2; without loop it stays at 4.
  return loop ? std::fmod(t, len) : std::min(t, len);
}

void AudioSource::OnEnable() {
  Audio::Get().Register(this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
  Audio::Get().Unregister(this);
}

void AudioSource::OnDestroy() {
  Audio::Get().Unregister(this);
}

HAULER_COMPONENT(AudioSource) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("music", &AudioSource::music)
      .Probe("clipName", [](const AudioSource& a) { return a.clip ? a.clip->name : std::string(); })
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop)
      .Op("Pause", &AudioSource::Pause);
}

// --- AudioMix ---

void AudioMix::LoadFromSettings() {
  auto level = [](const char* key, float def) {
    float v = Settings::Get().GetFloat(key, def);
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : def;
  };
  music = level("audio.music_volume", 0.7f);
  effects = level("audio.effects_volume", 1.0f);
}

// --- AudioListener ---

float AudioListener::volume() {
  return g_listenerVolume;
}

void AudioListener::SetVolume(float v) {
  g_listenerVolume = v >= 0 ? std::min(v, 1.0f) : 0.0f;  // NaN reads as silence
  Record({AudioEvent::Volume, "", "", g_listenerVolume, Now()});
}

// --- Headless backend ---

void HeadlessAudio::Play(AudioSource& source, const AudioClip& clip, bool oneShot) {
  // PlayOneShot stores its scale before calling the backend, so volume 0.5 with a scale of 0.4 is
  // recorded as 0.2. The listener volume is not included.
  float v = source.mute ? 0.0f : source.volume * (oneShot ? source.oneShotVolume : 1.0f);
  Record({oneShot ? AudioEvent::OneShot : AudioEvent::Play,
          source.gameObject() ? source.gameObject()->name : "", clip.name, v, Now()});
}

void HeadlessAudio::Stop(AudioSource& source) {
  Record({AudioEvent::Stop, source.gameObject() ? source.gameObject()->name : "", "", source.volume,
          Now()});
}

// --- Audio ---

Audio::Audio() : backend_(std::make_unique<HeadlessAudio>()) {}

Audio& Audio::Get() {
  // Never destroyed: sources may outlive static destruction of other singletons.
  static Audio* audio = new Audio();
  return *audio;
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<HeadlessAudio>();
  // A new backend learns of a hold that began before it was installed.
  backend_->SetHeld(held_);
}

void Audio::Register(AudioSource* s) {
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void Audio::Unregister(AudioSource* s) {
  // OnDisable, OnDestroy and the destructor all come here, so a source already gone is no error.
  auto it = std::find(sources_.begin(), sources_.end(), s);
  if (it != sources_.end()) sources_.erase(it);
}

void Audio::Update() {
  // Clips that have run out stop by themselves.
  for (AudioSource* s : sources_) {
    if (s->playing && !s->isPlaying()) s->playing = false;
    if (s->oneShotClip && !s->isPlayingOneShot()) s->oneShotClip.reset();
  }
  backend_->Update(sources_, g_listenerVolume);
}

namespace {
// Once a frame after destruction, so sources destroyed this frame are gone from the list.
[[maybe_unused]] const bool kHooked = [] {
  auto& h = Engine::Get().hooks;
  h.frameEnd.push_back([] { Audio::Get().Update(); });
  h.reset.push_back([] { Audio::Get().Reset(); });
  return true;
}();
}  // namespace

void Audio::SetHeld(bool held) {
  held_ = held;
  backend_->SetHeld(held);
}

void Audio::Reset() {
  // Sources, the backend and the hold survive a reset.
  g_listenerVolume = 1.0f;
  AudioListener::pause = false;
  if (HeadlessAudio* h = headless()) h->events.clear();
}

}  // namespace engine
