#pragma once
// Draws the scene's effects after its solid work: marks on the ground (tyre marks) and the
// particles of every playing system, as camera-facing billboards shaded in one instanced draw per
// blend kind. At detail quality particles have soft round edges and are sorted back to front;
// below it they are flat discs drawn unsorted, which costs less and reads as the same effect.
#include <vector>

#include "engine/math.h"
#include "engine/render/gl_util.h"
#include "engine/render/mat4.h"

namespace engine::render {

struct EffectsFrame {
  Mat4 viewProj;
  Vec3 eye, right, up, forward;
  bool detail = true;
  bool fog = false;
  Vec3 fogColor;
  float fogDensity = 0;
};

struct EffectsStats {
  int particles = 0;
  int marks = 0;
};

class EffectsRenderer {
 public:
  bool Init();
  void Shutdown();
  // Expects the depth buffer of the scene; leaves blending off and depth writes on.
  void Draw(const EffectsFrame& f);
  const EffectsStats& stats() const { return stats_; }

 private:
  void CollectParticles(const EffectsFrame& f);
  void DrawMarks(const EffectsFrame& f);
  void DrawParticles(const EffectsFrame& f, const std::vector<float>& data, bool additive);

  Program particles_, marks_;
  GLuint particleVao_ = 0, particleVbo_ = 0;
  GLuint markVao_ = 0, markVbo_ = 0;
  std::vector<float> blended_, added_, markData_;
  struct Sorted {
    float depth;
    float v[8];
  };
  std::vector<Sorted> sorting_;
  EffectsStats stats_;
};

}  // namespace engine::render
