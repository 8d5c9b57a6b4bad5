#pragma once
// Reading a clip at another rate: what the desktop mixer plays and what offline renders (tests)
// hear, so both pitch a sound the same way.
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/assets/assets.h"

namespace engine {

// Linear interpolation between a clip's samples, `step` clip samples per output frame.
struct ClipReader {
  double position = 0;  // in clip samples
  double step = 1;
  bool loop = false;
  bool ended = false;  // a clip that does not loop ran out

  float Next(const std::vector<float>& s) {
    const auto n = double(s.size());
    if (n <= 0) return 0;
    if (position >= n) {
      if (!loop) {
        ended = true;
        return 0;
      }
      position = std::fmod(position, n);
    }
    auto i = size_t(position);
    float frac = float(position - double(i));
    size_t j = i + 1 < s.size() ? i + 1 : (loop ? 0 : i);
    float x = s[i] + (s[j] - s[i]) * frac;
    position += step;
    return x;
  }
};

// `seconds` of `clip` played at `pitch`, at `outputRate` frames a second (mono).
inline std::vector<float> RenderOffline(const AudioClip& clip, float pitch, float seconds,
                                        int outputRate) {
  ClipReader r;
  r.step = double(clip.sampleRate) / double(outputRate) * double(pitch > 0 ? pitch : 1);
  r.loop = clip.loop;
  std::vector<float> out(size_t(std::max(0.0f, seconds) * float(outputRate)));
  const std::vector<float>& samples = clip.Ready();
  for (float& x : out) x = r.Next(samples);
  return out;
}

}  // namespace engine
