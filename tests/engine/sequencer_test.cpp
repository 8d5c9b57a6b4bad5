// The music sequencer: note names, note text, song descriptions refused with the reason, and the
// rendered song's length and pitch.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/sequencer.h"
#include "engine/field_codec.h"

namespace {

using engine::FieldError;

// Follows the sequencer from its smallest piece to its sound: a note name becomes a frequency, a
// note text a list of notes, a JSON description a song, and the song samples. A bad name makes
// NoteFrequency return false, while a bad song makes ParseSong throw a FieldError. The tests share
// no state, so they can run in any order.
TEST(Sequencer, NoteNamesGiveEqualTemperedFrequencies) {
  struct Case {
    const char* name;
    float hz;
  } good[] = {{"A4", 440},    {"C4", 261.63f}, {"C#5", 554.37f}, {"Bb3", 233.08f},
              {"E2", 82.41f}, {"a0", 27.5f},   {"C8", 4186.0f}};
  for (const auto& c : good) {
    float f = 0;
    ASSERT_TRUE(engine::NoteFrequency(c.name, f)) << c.name;
    // The tolerance is 0.1% of the pitch, 0.44 Hz at A4; a semitone is about 6%, so a neighbouring
    // note fails.
    EXPECT_NEAR(f, c.hz, c.hz * 0.001f) << c.name;
  }
  for (const char* bad : {"", "H4", "C", "C9", "C#", "C##4", "4C", "Cb", "R"}) {
    float f = 0;
    EXPECT_FALSE(engine::NoteFrequency(bad, f)) << bad;
  }
}

TEST(Sequencer, NoteTextAndSongsAreRefusedWithWhatIsWrong) {
  auto notes = engine::ParseNotes("C4/2 | R/0.5 E4 G#3/0.25", "t");
  // Five pieces give four notes, since the bar line adds none. ASSERT stops here on a short list,
  // before the indexing below runs past its end.
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0].beats, 2);
  // A rest stays in the list as a note of frequency 0.
  EXPECT_EQ(notes[1].frequency, 0);
  EXPECT_EQ(notes[3].beats, 0.25f);

  struct Case {
    const char* json;
    const char* message;
  } bad[] = {
      {R"({"tracks": [{"notes": "C4 X9"}]})", "'X9' is not a note"},
      {R"({"tracks": [{"notes": "C4/0"}]})", "'C4/0' needs a length"},
      {R"({"tracks": [{"notes": "C4/abc"}]})", "needs a length"},
      {R"({"tracks": [{"notes": 5}]})", "notes must be a text"},
      {R"({"tracks": []})", "tracks must be a list of 1 to 16"},
      {R"({"tempo": 9000, "tracks": [{"notes": "C4"}]})", "tempo must be in"},
      {R"({"tempo": 20, "tracks": [{"notes": "C4/64 C4/64"}]})", "longer than 120 s"},
      {R"({"tracks": [{"notes": "C4", "instrument": {"wave": 3}}]})", "wave must be a name"},
      {R"({"tracks": [{"notes": "C4", "pan": 1}]})", "unknown property \"pan\""},
      {R"([1, 2])", "expected an object"},
  };
  for (const auto& c : bad) {
    try {
      engine::ParseSong(nlohmann::json::parse(c.json), "song 'x'");
      // Reached only when ParseSong did not throw; the loop still goes on to the next case.
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const FieldError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("song 'x'"), std::string::npos) << e.what();
    }
  }
}

TEST(Sequencer, ASongLastsItsLongestTrackAndPlaysItsNotesAtTheirPitch) {
  auto song = engine::ParseSong(nlohmann::json::parse(R"({"tempo": 120, "loop": true,
      "tracks": [{"instrument": {"wave": "sine", "attack": 0, "decay": 0, "sustain": 1,
                                 "release": 0, "volume": 1}, "gate": 1, "notes": "A4/4"},
                 {"notes": "R R"}]})"),
                                "s");
  EXPECT_FLOAT_EQ(song.seconds(), 2.0f);  // 4 beats at 120 a minute
  const int rate = 22050;
  auto samples = engine::RenderSong(song, rate);
  ASSERT_EQ(samples.size(), size_t(2 * rate));
  int crossings = 0;
  for (size_t i = 1; i < samples.size(); ++i)
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
  // A sine crosses zero twice a cycle, so 1760 crossings over 2 seconds give 440.
  EXPECT_NEAR(crossings / 2.0 / 2.0, 440, 3) << "cycles a second";
  for (float x : samples) ASSERT_LE(std::fabs(x), song.volume + 1e-6f);
}

}  // namespace
