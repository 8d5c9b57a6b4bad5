/*
 * Turns a JSON song into one mono buffer of samples. ParseSong checks the description and hands
 * each track's text to ParseNotes, which uses NoteFrequency for pitches; the first error throws,
 * so no half-read song is returned. RenderSong then synthesises every sounding note as a separate
 * clip, adds it at its place in the mix and limits the sum. It relies on the tempo and length
 * ranges that ParseSong enforces.
 */
#include "engine/audio/sequencer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/field_codec.h"

namespace engine {

namespace {
constexpr size_t kMaxTracks = 16;
constexpr size_t kMaxNotesPerTrack = 4096;
constexpr float kMaxSongSeconds = 120;

float Number(const nlohmann::json& j, const char* key, float def, float lo, float hi,
             const std::string& where) {
  if (!j.contains(key)) return def;
  const auto& v = j[key];
  if (!v.is_number()) throw FieldError(where + ": " + key + " must be a number");
  float f = v.get<float>();
  if (!std::isfinite(f) || f < lo || f > hi)
    throw FieldError(where + ": " + key + " must be in " + std::to_string(lo) + ".." +
                     std::to_string(hi));
  return f;
}

}  // namespace

bool NoteFrequency(const std::string& name, float& out) {
  // Octave numbers change at C, not at A, so the table counts semitones from C: B4 is 11 above C4,
  // while A4 is 9.
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2 || name.size() > 3) return false;
  char letter = char(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return false;
  int semitone = kSemitone[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#') {
    ++semitone, ++i;
  } else if (name[i] == 'b') {
    --semitone, ++i;
  }
  // Exactly one digit must remain. For "C#" i is 2 and the length is also 2, so the size test
  // fails before a digit is looked for.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return false;
  int octave = name[i] - '0';
  // C4 gives 0 * 12 + 0 - 9 = -9, about 261.6 Hz, and A4 gives 0, exactly 440. Cb4 gives -10, the
  // same as B3, so flats and sharps may cross an octave without special handling.
  int fromA4 = (octave - 4) * 12 + semitone - 9;
  out = 440.0f * std::pow(2.0f, float(fromA4) / 12.0f);
  return true;
}

std::vector<SongNote> ParseNotes(const std::string& text, const std::string& where) {
  std::vector<SongNote> notes;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    if (token == "|") continue;
    if (notes.size() >= kMaxNotesPerTrack)
      throw FieldError(where + ": more than " + std::to_string(kMaxNotesPerTrack) + " notes");
    SongNote n;
    std::string name = token;
    if (auto slash = token.find('/'); slash != std::string::npos) {
      name = token.substr(0, slash);
      std::string beats = token.substr(slash + 1);
      char* end = nullptr;
      n.beats = std::strtof(beats.c_str(), &end);
      // The *end test rejects trailing text, as in C4/2x or C4/1/2, since only the first slash
      // splits the token.
      if (beats.empty() || *end || !std::isfinite(n.beats) || n.beats <= 0 || n.beats > 64)
        throw FieldError(where + ": '" + token + "' needs a length in beats after '/' (0..64)");
    }
    // A rest skips NoteFrequency and keeps frequency 0, which RenderSong takes as silence.
    if (name != "R" && !NoteFrequency(name, n.frequency))
      throw FieldError(where + ": '" + token +
                       "' is not a note (like C4, F#3, Bb2, or R for a rest, then /BEATS)");
    notes.push_back(n);
  }
  return notes;
}

float Song::seconds() const {
  float beats = 0;
  for (const SongTrack& t : tracks) {
    float b = 0;
    for (const SongNote& n : t.notes) b += n.beats;
    beats = std::max(beats, b);
  }
  // Tracks play together, so the longest sets the length: 8 beats at tempo 96 last 8 * 60 / 96 = 5
  // s.
  return beats * 60.0f / tempo;
}

Song ParseSong(const nlohmann::json& j, const std::string& where) {
  CheckKeys(j, {"tempo", "volume", "loop", "tracks"}, where);
  Song s;
  s.tempo = Number(j, "tempo", s.tempo, 20, 400, where);
  s.volume = Number(j, "volume", s.volume, 0, 1, where);
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) throw FieldError(where + ": loop must be true or false");
    s.loop = j["loop"].get<bool>();
  }
  if (!j.contains("tracks") || !j["tracks"].is_array() || j["tracks"].empty() ||
      j["tracks"].size() > kMaxTracks)
    throw FieldError(where + ": tracks must be a list of 1 to " + std::to_string(kMaxTracks) +
                     " tracks");
  for (size_t i = 0; i < j["tracks"].size(); ++i) {
    const auto& tj = j["tracks"][i];
    std::string tw = where + ": track " + std::to_string(i + 1);
    CheckKeys(tj, {"instrument", "gate", "notes"}, tw);
    SongTrack t;
    t.gate = Number(tj, "gate", t.gate, 0.05f, 1, tw);
    if (tj.contains("instrument")) {
      const auto& ij = tj["instrument"];
      std::string iw = tw + " instrument";
      CheckKeys(ij, {"wave", "volume", "noise", "attack", "decay", "sustain", "release"}, iw);
      if (ij.contains("wave")) {
        if (!ij["wave"].is_string()) throw FieldError(iw + ": wave must be a name");
        t.instrument.wave = ij["wave"].get<std::string>();
      }
      t.instrument.volume = Number(ij, "volume", t.instrument.volume, 0, 1, iw);
      t.instrument.noise = Number(ij, "noise", t.instrument.noise, 0, 1, iw);
      t.instrument.attack = Number(ij, "attack", t.instrument.attack, 0, 10, iw);
      t.instrument.decay = Number(ij, "decay", t.instrument.decay, 0, 10, iw);
      t.instrument.sustain = Number(ij, "sustain", t.instrument.sustain, 0, 1, iw);
      t.instrument.release = Number(ij, "release", t.instrument.release, 0, 10, iw);
    }
    if (!tj.contains("notes") || !tj["notes"].is_string())
      throw FieldError(tw + ": notes must be a text of notes");
    t.notes = ParseNotes(tj["notes"].get<std::string>(), tw);
    s.tracks.push_back(std::move(t));
  }
  // The length is known only once all tracks are read; this limit also bounds the buffer
  // RenderSong allocates.
  if (s.seconds() > kMaxSongSeconds)
    throw FieldError(where + ": " + std::to_string(int(s.seconds())) + " s is longer than " +
                     std::to_string(int(kMaxSongSeconds)) + " s");
  return s;
}

std::vector<float> RenderSong(const Song& song, int sampleRate) {
  const size_t total = size_t(double(song.seconds()) * sampleRate);
  std::vector<float> mix(total, 0.0f);
  const double secondsPerBeat = 60.0 / song.tempo;
  for (const SongTrack& t : song.tracks) {
    double at = 0;
    for (const SongNote& n : t.notes) {
      const double length = n.beats * secondsPerBeat;
      if (n.frequency > 0) {
        ClipDesc d = t.instrument;
        d.frequency = n.frequency;
        // At tempo 120 a 2-beat note takes 1 s; a gate of 0.9 sounds 0.9 s of it, and the
        // envelope's release falls inside that part.
        d.length = float(length * t.gate);
        d.notes.clear();
        d.sweep = 0;
        std::vector<float> note = SynthesizeClip(d, sampleRate);
        // Starts come from the running time in seconds, so rounding to whole samples does not
        // build up along the track.
        const size_t start = size_t(at * sampleRate);
        for (size_t i = 0; i < note.size() && start + i < total; ++i) mix[start + i] += note[i];
      }
      // Moves on by the full length, for rests too, so the gate does not shift later notes.
      at += length;
    }
  }
  // Tracks add up; a soft limit keeps their sum from clipping harshly.
  for (float& x : mix) x = std::tanh(x) * song.volume;
  return mix;
}

}  // namespace engine
