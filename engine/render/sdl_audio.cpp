/*
 * Plays audio sources through SDL_mixer by looping a silent chunk on a channel and letting a
 * channel effect write the resampled clip over it. Play claims a channel and hands the clip to its
 * Voice; the mixer thread then runs Render, which advances the position and raises the ended flag.
 * Update, on the main thread, passes pitch, loop and volume on and frees channels whose sound
 * ended or whose source is gone. A voice's clip pointer changes only while its channel is not
 * playing, so Halt has to come before reuse.
 */
#include "engine/render/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/resample.h"
#include "engine/log.h"

namespace engine::render {
namespace {

// Generation goes in the high half, so two objects that used the same slot get separate entries:
// generation 2, slot 5 gives 0x200000005.
uint64_t Key(const AudioSource& s) {
  ObjectId id = s.id();
  return (uint64_t(id.generation) << 32) | id.slot;
}

// Mixer thread: writes the voice's clip over the silent carrier chunk.
void RenderVoice(int, void* stream, int len, void* udata) {
  SdlMixerAudio::Render(*static_cast<SdlMixerAudio::Voice*>(udata), stream, len);
}

}  // namespace

void SdlMixerAudio::Render(Voice& voice, void* stream, int len) {
  Voice* v = &voice;
  const std::vector<float>& s = v->clip->samples;
  // 16-bit stereo takes 2 * 2 = 4 bytes a frame, so a 4096-byte buffer holds 1024 frames.
  const int frameBytes = v->outChannels * (v->floatOutput ? 4 : 2);
  const int frames = len / frameBytes;
  ClipReader reader;
  reader.position = v->position;
  // Step and loop are read once per buffer, so a change made by Update is heard from the next
  // buffer on.
  reader.step = v->step.load(std::memory_order_relaxed);
  reader.loop = v->loop.load(std::memory_order_relaxed);
  for (int f = 0; f < frames; ++f) {
    float x = Clamp(reader.Next(s), -1, 1);
    if (v->floatOutput) {
      auto* out = static_cast<float*>(stream) + f * v->outChannels;
      for (int c = 0; c < v->outChannels; ++c) out[c] = x;
    } else {
      auto* out = static_cast<int16_t*>(stream) + f * v->outChannels;
      // The clamp above keeps this within int16_t: 1.0 becomes 32767 and -1.0 becomes -32767.
      auto sample = int16_t(std::lround(x * 32767.0f));
      for (int c = 0; c < v->outChannels; ++c) out[c] = sample;
    }
  }
  // The carrier loops without end, so this flag is how Update learns that the channel can be
  // freed.
  if (reader.ended) v->ended.store(true, std::memory_order_relaxed);
  v->position = reader.position;
}

int SdlMixerAudio::channelsInUse() const {
  return int(std::count(used_.begin(), used_.end(), true));
}

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning(std::string("sound: no audio device (") + SDL_GetError() + "); playing silently");
    return nullptr;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    LogWarning(std::string("sound: cannot open the audio device (") + Mix_GetError() +
               "); playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  // The device's real format can differ from the one requested, and Render can write only 16-bit
  // or float samples.
  Mix_QuerySpec(&rate, &format, &channels);
  if ((format != AUDIO_S16SYS && format != AUDIO_F32SYS) || channels < 1 || rate <= 0) {
    LogWarning("sound: unexpected audio format; playing silently");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlMixerAudio> a(new SdlMixerAudio());
  a->deviceRate_ = rate;
  Mix_AllocateChannels(kChannels);
  const int frameBytes = channels * (format == AUDIO_F32SYS ? 4 : 2);
  a->silence_.assign(size_t(1024 * frameBytes), 0);
  // The chunk points into silence_ instead of copying it, so that vector must keep its storage
  // until the chunk is freed.
  a->carrier_ = Mix_QuickLoad_RAW(a->silence_.data(), Uint32(a->silence_.size()));
  for (Voice& v : a->voices_) {
    v.outChannels = channels;
    v.floatOutput = format == AUDIO_F32SYS;
  }
  return a;
}

SdlMixerAudio::~SdlMixerAudio() {
  // Channels stop first, because the mixer thread may still be reading the carrier and the voices.
  Mix_HaltChannel(-1);
  if (carrier_) Mix_FreeChunk(carrier_);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerAudio::FreeChannel() {
  for (int c = 0; c < kChannels; ++c)
    if (!used_[size_t(c)] && !Mix_Playing(c)) return c;
  return -1;
}

// Clip samples to advance per output frame: a 22050 Hz clip on a 44100 Hz device at pitch 1 gives
// 0.5. A zero, negative or NaN pitch counts as 1.
float SdlMixerAudio::Step(const AudioClip& c, float pitch) const {
  if (!(pitch > 0)) pitch = 1;
  return float(c.sampleRate) / float(deviceRate_) * std::clamp(pitch, 0.05f, 4.0f);
}

void SdlMixerAudio::Halt(int& channel) {
  if (channel < 0) return;
  // Halting also removes the channel's effect, and returns only once the mixer is off it.
  Mix_HaltChannel(channel);
  used_[size_t(channel)] = false;
  voices_[size_t(channel)].clip.reset();
  channel = -1;
}

void SdlMixerAudio::Start(int channel, std::shared_ptr<const AudioClip> clip, double startSeconds,
                          bool loop, float pitch) {
  Voice& v = voices_[size_t(channel)];
  v.position = std::max(0.0, startSeconds) * double(clip->sampleRate);
  v.step = Step(*clip, pitch);
  v.loop = loop;
  v.ended = false;
  v.clip = std::move(clip);
  used_[size_t(channel)] = true;
  Mix_Volume(channel, 0);  // Update sets the real volume within the frame
  // Registered before playing starts, so the first buffer already goes through Render.
  Mix_RegisterEffect(channel, RenderVoice, nullptr, &v);
  if (Mix_PlayChannel(channel, carrier_, -1) < 0) {
    LogWarning(std::string("sound: cannot play: ") + Mix_GetError());
    used_[size_t(channel)] = false;
    v.clip.reset();
  } else if (paused_) {
    // ApplyPause acts only on a change, so a sound started during a pause has to be paused here.
    Mix_Pause(channel);
  }
}

// A source holds one channel for its main clip and one for its one-shot, so the two can overlap,
// while a second one-shot cuts off the first.
void SdlMixerAudio::Play(AudioSource& source, const AudioClip& clip, bool oneShot) {
  Slots& slots = bySource_[Key(source)];
  int& channel = oneShot ? slots.oneShot : slots.main;
  Halt(channel);
  channel = FreeChannel();
  if (channel < 0) return;  // every channel busy: this sound is dropped
  clip.Ready();             // made here, on the main thread, before the mixer thread reads it
  // Share the source's own clip when it is this one; copy otherwise.
  std::shared_ptr<const AudioClip> held = oneShot ? source.oneShotClip : source.playingClip;
  if (held.get() != &clip) held = std::make_shared<const AudioClip>(clip);
  Start(channel, std::move(held), oneShot ? 0.0 : double(source.time()), !oneShot && source.loop,
        source.pitch);
  float vol = source.mute ? 0 : source.volume * (oneShot ? source.oneShotVolume : 1.0f);
  vol *= AudioMix::Of(source) * AudioListener::volume();
  Mix_Volume(channel, int(std::lround(Clamp01(vol) * MIX_MAX_VOLUME)));
}

void SdlMixerAudio::Stop(AudioSource& source) {
  auto it = bySource_.find(Key(source));
  if (it == bySource_.end()) return;
  Halt(it->second.main);
  Halt(it->second.oneShot);
  bySource_.erase(it);
}

void SdlMixerAudio::Update(const std::vector<AudioSource*>& sources, float listenerVolume) {
  ApplyPause();
  // Kept between frames so the per-frame lookup does not allocate anew.
  auto& live = live_;
  live.clear();
  for (const AudioSource* s : sources) live[Key(*s)] = s;
  for (auto it = bySource_.begin(); it != bySource_.end();) {
    auto found = live.find(it->first);
    Slots& slots = it->second;
    // A source that is no longer listed loses its channels; only its stored key is used, not an
    // old pointer.
    if (found == live.end()) {
      Halt(slots.main);
      Halt(slots.oneShot);
      it = bySource_.erase(it);
      continue;
    }
    const AudioSource& s = *found->second;
    const bool audible = !s.mute && s.isActiveAndEnabled();
    // Frees a finished or unwanted channel, which also sets the slot to -1. A muted or disabled
    // source drops to volume 0 but its position keeps advancing.
    auto follow = [&](int& channel, bool stillWanted, float scale) {
      if (channel < 0) return;
      Voice& v = voices_[size_t(channel)];
      if (!stillWanted || v.ended.load()) {
        Halt(channel);
        return;
      }
      v.step = Step(*v.clip, s.pitch);
      float vol = audible ? Clamp01(s.volume * scale * AudioMix::Of(s) * listenerVolume) : 0.0f;
      Mix_Volume(channel, int(std::lround(vol * MIX_MAX_VOLUME)));
    };
    if (slots.main >= 0) voices_[size_t(slots.main)].loop = s.loop;
    follow(slots.main, s.playing, 1.0f);
    follow(slots.oneShot, s.oneShotClip != nullptr, s.oneShotVolume);
    if (slots.main < 0 && slots.oneShot < 0) {
      it = bySource_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlMixerAudio::SetHeld(bool held) {
  held_ = held;
  ApplyPause();
}

// Sound resumes only when both the hold and the listener's pause are off.
void SdlMixerAudio::ApplyPause() {
  bool pause = held_ || AudioListener::pause;
  if (pause == paused_) return;
  if (pause)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
  paused_ = pause;
}

}  // namespace engine::render
