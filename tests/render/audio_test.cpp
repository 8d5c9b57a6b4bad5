// The SDL2_mixer backend: how a voice turns clip samples into the device stream, and how the
// engine's sources take and give back mixer channels. Runs on SDL's dummy audio driver.
#include "engine/render/sdl_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/engine.h"
#include "engine/time.h"

namespace engine {
namespace {

using render::SdlMixerAudio;

// Sample i holds i / 10, so a rendered value tells which clip position it was read from: 0.15 lies
// halfway between samples 1 and 2.
std::shared_ptr<AudioClip> Ramp(int n, int rate) {
  auto c = std::make_shared<AudioClip>();
  c->name = "ramp";
  c->sampleRate = rate;
  for (int i = 0; i < n; ++i) c->samples.push_back(float(i) / 10.0f);
  return c;
}

// The stream is interleaved stereo and the voice takes its length in bytes: 6 frames make 12
// samples, or 24 bytes.
std::vector<int16_t> Render(SdlMixerAudio::Voice& v, int frames) {
  std::vector<int16_t> out(size_t(frames) * 2, -1);
  SdlMixerAudio::Render(v, out.data(), int(out.size() * sizeof(int16_t)));
  return out;
}

TEST(MixerVoice, ResamplesLoopsAndEnds) {
  struct Case {
    const char* name;
    // Clip samples advanced per output frame.
    float step;
    bool loop;
    // Counted in clip samples, not seconds: 3 starts on the last sample of the ramp.
    double start;
    std::vector<float> want;  // left channel, in clip units
    // Whether the voice ran out within the rendered frames. At step 2 the third frame would read
    // position 4, past the end, so silence follows; at step 0.5 six frames only reach 2.5.
    bool ended;
  };
  // A 4-sample ramp 0, 0.1, 0.2, 0.3.
  const Case cases[] = {
      {"half rate interpolates", 0.5f, false, 0, {0, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f}, false},
      {"double pitch skips", 2.0f, false, 0, {0, 0.2f, 0, 0}, true},
      {"loop wraps to the start", 1.0f, true, 2, {0.2f, 0.3f, 0, 0.1f, 0.2f, 0.3f}, false},
      {"resume from a position", 1.0f, false, 3, {0.3f, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SdlMixerAudio::Voice v;
    v.clip = Ramp(4, 22050);
    v.step = c.step;
    v.loop = c.loop;
    v.position = c.start;
    std::vector<int16_t> out = Render(v, int(c.want.size()));
    for (size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_NEAR(out[i * 2] / 32767.0, c.want[i], 0.002) << c.name << " frame " << i;
      EXPECT_EQ(out[i * 2], out[i * 2 + 1]) << "mono goes to both channels";
    }
    EXPECT_EQ(v.ended.load(), c.ended) << c.name;
  }
}

class MixerBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 keeps a driver already set in the environment. This has to precede Open, which
    // needs the driver chosen.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::ResetAll();
    auto a = SdlMixerAudio::Open();
    if (!a) GTEST_SKIP() << "no audio driver";
    // Borrowed: the pointer is taken before ownership moves to Audio, and is good only until
    // TearDown replaces the backend.
    mixer = a.get();
    Audio::Get().SetBackend(std::move(a));
    speaker = Engine::Get().CreateObject("Speaker");
    source = speaker->AddComponent<AudioSource>();
    source->clip = Ramp(22050, 22050);  // one second
  }
  // Runs after a skipped SetUp too. The engine is reset first, while the mixer is still installed.
  void TearDown() override {
    engine::ResetAll();
    Audio::Get().SetBackend(nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Tick(1 / 60.f);
  }
  SdlMixerAudio* mixer = nullptr;
  GameObject* speaker = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(MixerBackendTest, SourcesTakeChannelsWhileTheySound) {
  source->Play();
  EXPECT_EQ(mixer->channelsInUse(), 1);
  source->PlayOneShot(Ramp(100, 22050));
  EXPECT_EQ(mixer->channelsInUse(), 2);
  // 100 samples at 22050 Hz last about 4.5 ms, two frames about 33 ms.
  Frames(2);  // the short one-shot has run out: its channel is given back
  EXPECT_EQ(mixer->channelsInUse(), 1);
  source->Pause();
  EXPECT_EQ(mixer->channelsInUse(), 0);
  source->Play();
  EXPECT_EQ(mixer->channelsInUse(), 1);
  Frames(61);  // past the one-second clip
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(mixer->channelsInUse(), 0);
}

TEST_F(MixerBackendTest, LoopsHoldTheirChannelUntilStoppedDisabledOrDestroyed) {
  source->loop = true;
  source->Play();
  // 1.5 s, longer than the clip, so only looping can still hold the channel.
  Frames(90);
  EXPECT_EQ(mixer->channelsInUse(), 1);
  source->SetEnabled(false);
  EXPECT_EQ(mixer->channelsInUse(), 0);
  source->SetEnabled(true);
  source->Play();
  EXPECT_EQ(mixer->channelsInUse(), 1);
  Engine::Get().Destroy(speaker);
  // Destruction is checked after a tick, whereas disabling gave the channel back at once.
  Frames(1);
  EXPECT_EQ(mixer->channelsInUse(), 0);
}

TEST_F(MixerBackendTest, EveryChannelBusyDropsTheNewSoundOnly) {
  std::vector<AudioSource*> sources;
  // The fixture's own source never plays here, so the last three find no channel left.
  for (int i = 0; i < SdlMixerAudio::kChannels + 3; ++i) {
    auto* s = Engine::Get().CreateObject("S")->AddComponent<AudioSource>();
    s->clip = source->clip;
    s->loop = true;
    s->Play();
    sources.push_back(s);
  }
  EXPECT_EQ(mixer->channelsInUse(), SdlMixerAudio::kChannels);
  sources.front()->Stop();
  EXPECT_EQ(mixer->channelsInUse(), SdlMixerAudio::kChannels - 1);
  // A tick later the freed channel is still free: the dropped loops don't start late.
  Frames(1);
  EXPECT_EQ(mixer->channelsInUse(), SdlMixerAudio::kChannels - 1);
}

}  // namespace
}  // namespace engine
