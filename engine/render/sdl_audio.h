#pragma once
// The desktop sound backend on SDL2_mixer. Each sounding clip (a source's clip, or its one-shot)
// takes a mixer channel; a channel effect resamples the clip's float samples into the stream, so
// pitch can follow the game (engine sound rising with speed) without rebuilding chunks, and a
// clip resumes after Pause from where it was.
#include <array>
#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_source.h"

struct Mix_Chunk;

namespace engine::render {

class SdlMixerAudio : public AudioBackend {
 public:
  // Opens the default audio device; nullptr (with a log line) when there is none.
  static std::unique_ptr<SdlMixerAudio> Open();
  ~SdlMixerAudio() override;

  void Play(AudioSource& source, const AudioClip& clip, bool oneShot) override;
  void Stop(AudioSource& source) override;
  void Update(const std::vector<AudioSource*>& sources, float listenerVolume) override;
  // While the application is held every channel holds where it is.
  void SetHeld(bool held) override;

  static constexpr int kChannels = 32;

  // Shared with the mixer thread; only touched by the main thread while the channel is halted,
  // apart from the atomics.
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // in clip samples; the mixer thread owns it while playing
    std::atomic<float> step{1};
    std::atomic<bool> loop{false};
    std::atomic<bool> ended{false};
    int outChannels = 2;
    bool floatOutput = false;
  };
  // Writes `bytes` of the device's format from the voice's clip (the mixer thread's work).
  static void Render(Voice& v, void* stream, int bytes);
  // Channels sounding now, for tests and the frame-time readout.
  int channelsInUse() const;

 private:
  SdlMixerAudio() = default;
  int FreeChannel();
  void Start(int channel, std::shared_ptr<const AudioClip> clip, double startSeconds, bool loop,
             float pitch);
  void Halt(int& channel);
  // Pauses or resumes every channel when the window's suspension or the listener's pause changed.
  void ApplyPause();
  float Step(const AudioClip& c, float pitch) const;

  struct Slots {
    int main = -1, oneShot = -1;
  };
  std::unordered_map<uint64_t, Slots> bySource_;
  std::unordered_map<uint64_t, const AudioSource*> live_;
  std::array<Voice, kChannels> voices_;
  std::array<bool, kChannels> used_{};
  std::vector<uint8_t> silence_;
  ::Mix_Chunk* carrier_ = nullptr;
  int deviceRate_ = 44100;
  bool held_ = false;
  bool paused_ = false;
};

}  // namespace engine::render
