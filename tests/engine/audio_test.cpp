/*
 * Checks playback, volume and clip making without a sound device. The fixture puts one source on
 * an object, moves the engine on in steps of a sixtieth of a second, and reads both the source's
 * own state and the list of events that the headless output records. The synthesizer tests need no
 * engine: they look at the samples themselves, and at clips from asset files that get their
 * samples only when asked for. Engine, audio output and assets are shared by the whole process, so
 * the tests reset what they touch.
 */
#include "engine/assets/assets.h"
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/time.h"

namespace engine {
namespace {

// The length comes from the number of samples: 0.5 s gives half as many samples as the clip's
// rate. Their constant value does not matter, as these tests look at timing and events only.
std::shared_ptr<AudioClip> MakeClip(const char* name, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->samples.assign(size_t(seconds * float(c->sampleRate)), 0.1f);
  return c;
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    object = Engine::Get().CreateObject("Speaker");
    source = object->AddComponent<AudioSource>();
    source->clip = MakeClip("tune", 0.5f);
  }
  void TearDown() override { engine::ResetAll(); }
  // Ticks until the time is covered. The margin of 1e-4 stops rounding in the sum from adding a
  // tick: for 0.1 s the steps start at 0, 1/60 and so on to 5/60, which makes six, and a sum a
  // hair below 0.1 does not start a seventh.
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 1 / 60.f) Engine::Get().Tick(1 / 60.f);
  }
  // Returns the live list, not a copy, so it also shows events recorded after the call.
  std::vector<AudioEvent>& events() { return Audio::Get().headless()->events; }

  GameObject* object = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioTest, PlaysForTheClipLengthInUnscaledTimeOrForEverWhenLooping) {
  Time::timeScale = 0;  // a paused game still hears its music run out
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  Run(0.4f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.4f, 0.02f);
  // 0.4 s and 0.2 s make 0.6 s, past the end of the 0.5 s clip.
  Run(0.2f);
  EXPECT_FALSE(source->isPlaying());

  source->loop = true;
  source->Play();
  Run(10);
  EXPECT_TRUE(source->isPlaying());
  // Ten seconds are twenty rounds of the clip, so the position must wrap instead of growing with
  // the time played.
  EXPECT_LT(source->time(), 0.5f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, DisabledSourceOrInactiveObjectPlaysNothing) {
  source->SetEnabled(false);
  source->Play();
  source->PlayOneShot(MakeClip("click", 0.05f));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(source->isPlayingOneShot());

  source->SetEnabled(true);
  object->SetActive(false);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  // None of the three refused calls left an event, so they were stopped before the output and not
  // merely reported as silent.
  EXPECT_TRUE(events().empty());

  // Disabling a playing source silences it.
  object->SetActive(true);
  source->loop = true;
  source->Play();
  ASSERT_TRUE(source->isPlaying());
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, OneShotCutsTheOneBeforeAndLeavesTheClip) {
  auto click = MakeClip("click", 0.2f), tick = MakeClip("tick", 0.2f);
  source->Play();
  source->PlayOneShot(click, 0.5f);
  Run(0.1f);
  // Click began at 0 and would end at 0.2 s; tick begins at 0.1 s and ends at 0.3 s. The check at
  // 0.25 s can therefore only see tick, and at 0.35 s both are over, while the 0.5 s tune plays on
  // beneath.
  source->PlayOneShot(tick);
  EXPECT_EQ(source->oneShotClip, tick);
  EXPECT_EQ(source->clip->name, "tune");
  EXPECT_TRUE(source->isPlaying());
  Run(0.15f);
  EXPECT_TRUE(source->isPlayingOneShot()) << "the second one-shot runs its full length";
  Run(0.1f);
  EXPECT_FALSE(source->isPlayingOneShot());

  // One Play and two OneShots: cutting click short records no event of its own.
  ASSERT_EQ(events().size(), 3u);
  EXPECT_EQ(events()[0].kind, AudioEvent::Play);
  EXPECT_EQ(events()[1].kind, AudioEvent::OneShot);
  EXPECT_EQ(events()[1].clip, "click");
  EXPECT_FLOAT_EQ(events()[1].volume, 0.5f);
  EXPECT_EQ(events()[2].clip, "tick");
  EXPECT_EQ(events()[2].source, "Speaker");
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenTheObjectBecomesActive) {
  GameObject* g = Engine::Get().CreateObject("Music");
  g->SetActive(false);
  auto* s = g->AddComponent<AudioSource>();
  s->clip = MakeClip("menu", 1);
  // Set while the object is inactive, so that the activation below is what starts the clip.
  s->playOnAwake = true;
  EXPECT_FALSE(s->isPlaying());
  g->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
}

TEST(AudioListenerTest, VolumeStaysBetweenZeroAndOne) {
  // NaN needs its own case: every comparison with it is false, so a plain clamp would let it
  // through. It must come out as silence.
  struct Case {
    float in, out;
  } cases[] = {{0.5f, 0.5f}, {0, 0}, {1, 1},
               {-0.2f, 0},   {3, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (auto c : cases) {
    AudioListener::SetVolume(c.in);
    EXPECT_EQ(AudioListener::volume(), c.out) << "set " << c.in;
  }
  // The volume belongs to the listener as a whole and would carry over into later tests; Reset
  // puts it back to 1.
  Audio::Get().Reset();
  EXPECT_EQ(AudioListener::volume(), 1);
}

TEST(SynthTest, NotesEnvelopeAndRests) {
  ClipDesc d;
  d.wave = "square";
  d.length = 0.1f;
  d.notes = {440, 0, 660};
  d.volume = 0.8f;
  auto s = SynthesizeClip(d, 22050);
  // Each note lasts 0.1 s, which is 2205 samples at 22050 a second. The first note fills 0 to
  // 2204, the rest 2205 to 4409, and the last note ends at 6614.
  ASSERT_EQ(s.size(), 3u * 2205);
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  EXPECT_LE(peak, 0.8f + 1e-6f);
  // The lower bound keeps an all but silent clip from passing the peak check.
  EXPECT_GT(peak, 0.5f);
  EXPECT_NEAR(s.front(), 0, 1e-3) << "attack starts from silence";
  EXPECT_NEAR(s[2204], 0, 0.02) << "release ends in silence";
  for (size_t i = 2205; i < 2 * 2205; ++i) ASSERT_EQ(s[i], 0) << "a rest is silent";
  EXPECT_EQ(SynthesizeClip(d, 22050), s) << "the same description gives the same clip";

  ClipDesc noise;
  noise.wave = "noise";
  noise.length = 0.05f;
  auto n = SynthesizeClip(noise, 22050);
  // Noise must repeat sample for sample as well, so it cannot draw on a source that differs
  // between calls.
  EXPECT_EQ(n, SynthesizeClip(noise, 22050));

  ClipDesc empty;
  empty.length = 0;
  // No length or no sample rate gives an empty clip, not an error.
  EXPECT_TRUE(SynthesizeClip(empty, 22050).empty());
  EXPECT_TRUE(SynthesizeClip(d, 0).empty());
}

// Clips from asset files are made when first played: reading the files (every start, headless
// runs and a player without a sound device included) makes no samples, yet knows each length.
TEST(SynthTest, AssetClipsAreMadeWhenFirstPlayedWithTheLengthKnownBefore) {
  Assets::Get().Clear();
  Assets::Get().LoadJson(nlohmann::json::parse(R"({
    "clips": {"beep": {"wave": "square", "length": 0.1, "notes": [440, 0, 660]}},
    "songs": {"tune": {"tempo": 120, "tracks": [{"instrument": {"wave": "triangle"},
                                                  "notes": "C4 E4 G4 C5"}]}}})"),
                         "sounds.json");
  for (const char* name : {"beep", "tune"}) {
    auto c = Assets::Get().clip(name);
    ASSERT_TRUE(c) << name;
    EXPECT_TRUE(c->samples.empty()) << name << " made before it was played";
    const float before = c->length();
    EXPECT_GT(before, 0) << name;
    // Ready makes the samples, so the length has to be read before this call; read after it, the
    // comparison below would prove nothing.
    EXPECT_FALSE(c->Ready().empty()) << name;
    EXPECT_FLOAT_EQ(c->length(), before) << name << ": the length known before is the made one's";
  }
  Assets::Get().Clear();
}

}  // namespace
}  // namespace engine
