#pragma once
// A small music sequencer: songs are note data in the asset files (a tempo and tracks of notes,
// each track with its instrument) and are rendered into looping clips when the assets load.
//
//   "songs": { "menuTheme": { "tempo": 96, "loop": true, "volume": 0.6, "tracks": [
//       { "instrument": { "wave": "triangle", "attack": 0.01, "decay": 0.2, "sustain": 0.5,
//                         "release": 0.1, "volume": 0.5, "noise": 0 },
//         "gate": 0.9,
//         "notes": "C4/2 E4 G4 | A3/2 R C4" } ] } }
//
// A note is a letter A-G, an optional # or b and an octave 0-8 (A4 is 440 Hz), or R for a rest,
// then an optional /BEATS (default 1, may be a fraction: /0.5). "|" marks bars for the reader.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"

namespace engine {

struct SongNote {
  float frequency = 0;  // 0: a rest
  float beats = 1;
};

struct SongTrack {
  ClipDesc instrument;  // wave, envelope, volume and noise; frequency and length come per note
  float gate = 0.9f;    // share of each note's time that sounds
  std::vector<SongNote> notes;
};

struct Song {
  float tempo = 120;  // beats per minute
  float volume = 0.6f;
  bool loop = true;
  std::vector<SongTrack> tracks;
  float seconds() const;  // the longest track
};

// Frequency of a note name ("A4" 440, "C#5", "Bb3"); false for anything else.
bool NoteFrequency(const std::string& name, float& out);
// Parses one track's note text; throws FieldError naming `where` and the bad token.
std::vector<SongNote> ParseNotes(const std::string& text, const std::string& where);
// Reads a song description; throws FieldError naming `where` and what is wrong.
Song ParseSong(const nlohmann::json& j, const std::string& where);
// Every track rendered and mixed, mono at `sampleRate`.
std::vector<float> RenderSong(const Song& song, int sampleRate);

}  // namespace engine
