// Clips are made from a few numbers in the asset files: a wave or noise, an ADSR envelope, an
// optional pitch sweep, and a list of notes for jingles and music loops.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/assets/assets.h"
#include "engine/log.h"

namespace engine {
namespace {

// Above this a description is a mistake; the loader also refuses notes longer than 60 s.
constexpr double kMaxSeconds = 600;

float Finite(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}

// Repeatable noise: the same description always gives the same clip.
struct Noise {
  uint32_t state = 0x9E3779B9u;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state) / float(UINT32_MAX) * 2.0f - 1.0f;
  }
};

float Wave(const std::string& wave, double phase, Noise& noise) {
  // phase in cycles, 0..1
  if (wave == "square") return phase < 0.5 ? 1.0f : -1.0f;
  // A narrow pulse with a soft tail: each cycle sounds like one firing of an engine.
  if (wave == "pulse")
    return float(phase < 0.15 ? std::sin(std::numbers::pi * phase / 0.15)
                              : -0.18 * std::exp(-6 * (phase - 0.15)));
  if (wave == "triangle") return float(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
  if (wave == "saw") return float(2 * phase - 1);
  if (wave == "noise") return noise.Next();
  return float(std::sin(2 * std::numbers::pi * phase));
}

// Attack, decay and release share the note; when they do not fit they shrink together.
float Envelope(double t, double length, float attack, float decay, float sustain, float release) {
  double a = std::max(0.0f, attack), d = std::max(0.0f, decay), r = std::max(0.0f, release);
  if (a + d + r > length && a + d + r > 0) {
    double k = length / (a + d + r);
    a *= k, d *= k, r *= k;
  }
  double level;
  if (t < a)
    level = t / a;
  else if (t < a + d)
    level = 1 - (1 - sustain) * (t - a) / d;
  else
    level = sustain;
  double untilEnd = length - t;
  if (untilEnd < r) level *= std::max(0.0, untilEnd / r);
  return float(level);
}

}  // namespace

float ClipSeconds(const ClipDesc& d, int sampleRate) {
  const float length = Finite(d.length, 0);
  if (sampleRate <= 0 || length <= 0) return 0;
  const size_t perNote = size_t(double(length) * sampleRate);
  const size_t n =
      std::min(perNote * std::max<size_t>(d.notes.size(), 1), size_t(kMaxSeconds * sampleRate));
  return float(n) / float(sampleRate);
}

std::vector<float> SynthesizeClip(const ClipDesc& d, int sampleRate) {
  std::vector<float> out;
  const float length = Finite(d.length, 0);
  if (sampleRate <= 0 || length <= 0) return out;

  std::vector<float> notes = d.notes;
  if (notes.empty()) notes.push_back(d.frequency);
  const double total = double(length) * double(notes.size());
  if (total > kMaxSeconds) {
    LogWarning("audio: a clip of " + std::to_string(total) + " s is longer than " +
               std::to_string(int(kMaxSeconds)) + " s; it is cut there");
  }
  const size_t perNote = size_t(double(length) * sampleRate);
  const size_t maxSamples = size_t(kMaxSeconds * sampleRate);
  out.reserve(std::min(perNote * notes.size(), maxSamples));

  const float volume = std::clamp(Finite(d.volume, 0), 0.0f, 1.0f);
  const float noiseMix = std::clamp(Finite(d.noise, 0), 0.0f, 1.0f);
  const float sustain = std::clamp(Finite(d.sustain, 1), 0.0f, 1.0f);
  const float sweep = Finite(d.sweep, 0);
  const double nyquist = sampleRate / 2.0;
  Noise noise;

  for (float note : notes) {
    double phase = 0;
    const float base = Finite(note, 0);
    for (size_t i = 0; i < perNote && out.size() < maxSamples; ++i) {
      if (base <= 0) {  // a rest
        out.push_back(0);
        continue;
      }
      const double t = double(i) / sampleRate;
      float s = Wave(d.wave, phase, noise);
      if (noiseMix > 0 && d.wave != "noise") s = s * (1 - noiseMix) + noise.Next() * noiseMix;
      s *= volume * Envelope(t, length, Finite(d.attack, 0), Finite(d.decay, 0), sustain,
                             Finite(d.release, 0));
      out.push_back(std::clamp(s, -1.0f, 1.0f));
      const double f = std::clamp(double(base) + double(sweep) * t, 0.0, nyquist);
      phase += f / sampleRate;
      phase -= std::floor(phase);
    }
  }
  return out;
}

}  // namespace engine
