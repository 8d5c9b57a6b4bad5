/*
 * Gathers ground marks and live particles into flat float arrays on each Draw, streams them to the
 * GPU and blends them over the solid scene. Draw sets the blend and depth state that the helpers
 * rely on, then runs marks, ordinary particles and added light in that order. The arrays are
 * members that are cleared and refilled, so their storage is reused between frames. Init must
 * succeed before Draw, as it makes the programs, vertex arrays and buffers.
 */
#include "engine/render/effects_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/render/lighting_glsl.h"
#include "engine/render_data/ground_marks.h"
#include "engine/render_data/particle_system.h"

namespace engine::render {
namespace {

// Init's attribute offsets and the length of Sorted::v must agree with this count.
constexpr int kParticleFloats = 8;  // centre, size, colour
constexpr int kMarkFloats = 7;      // position, colour

// The corners come from gl_VertexID, so no corner buffer is needed: vertices 0 to 3 give (-1,-1),
// (1,-1), (-1,1) and (1,1), the order a triangle strip wants. iCentre.w is half the billboard's
// width.
const char* kParticleVs = R"(#version 330 core
layout(location = 0) in vec4 iCentre;
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vec2 c = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
  vec3 w = iCentre.xyz + (uRight * c.x + uUp * c.y) * iCentre.w;
  vCorner = c;
  vColor = iColor;
  vWorld = w;
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

const std::string kParticleFs = std::string(R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform int uSoft;
uniform int uAdditive;
out vec4 fragColor;
)") + kFogGlsl + R"(
void main() {
  float r2 = dot(vCorner, vCorner);
  if (r2 > 1.0) discard;
  // Soft: a puff whose opacity falls off to nothing at the rim. Flat: a disc at a steady share,
  // low enough that overlapping discs read as one cloud rather than as rings.
  float a = vColor.a * (uSoft == 1 ? (1.0 - r2) * (1.0 - r2) : 0.45);
  vec3 col = vColor.rgb;
  // Added light fades to nothing in the fog rather than to the fog's colour.
  if (uFog == 1) col = uAdditive == 1 ? col * FogFactor(vWorld) : Fogged(col, vWorld);
  fragColor = vec4(col, a);
}
)";

const char* kMarkVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vColor = aColor;
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const std::string kMarkFs = std::string(R"(#version 330 core
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
)") + kFogGlsl + R"(
void main() {
  fragColor = vec4(Fogged(vColor.rgb, vWorld), vColor.a);
}
)";

}  // namespace

bool EffectsRenderer::Init() {
  // Failure returns before any vertex array or buffer is made; a program already built stays until
  // Shutdown destroys it.
  if (!particles_.Build("particles", kParticleVs, kParticleFs.c_str()) ||
      !marks_.Build("marks", kMarkVs, kMarkFs.c_str()))
    return false;
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  const GLsizei ps = kParticleFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  // The vertex array records the buffer bound at this moment, so the buffer must be bound before
  // the pointers are set.
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, ps, nullptr);
  // A divisor of 1 steps the data once per instance, so the four corners share one particle's
  // values.
  glVertexAttribDivisor(0, 1);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, ps, (void*)(4 * sizeof(float)));
  glVertexAttribDivisor(1, 1);
  glGenVertexArrays(1, &markVao_);
  glGenBuffers(1, &markVbo_);
  glBindVertexArray(markVao_);
  glBindBuffer(GL_ARRAY_BUFFER, markVbo_);
  const GLsizei ms = kMarkFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ms, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, ms, (void*)(3 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

void EffectsRenderer::Shutdown() {
  // Names are zeroed once deleted, so a second call finds nothing left to delete.
  for (GLuint* b : {&particleVbo_, &markVbo_})
    if (*b) glDeleteBuffers(1, b), *b = 0;
  for (GLuint* a : {&particleVao_, &markVao_})
    if (*a) glDeleteVertexArrays(1, a), *a = 0;
  particles_.Destroy();
  marks_.Destroy();
}

// Fills blended_ and added_ with instance data ready for DrawParticles. Blended particles at
// detail quality pass through sorting_ first, so that one sort covers the particles of all systems
// together.
void EffectsRenderer::CollectParticles(const EffectsFrame& f) {
  blended_.clear();
  added_.clear();
  sorting_.clear();
  for (ParticleSystem* ps : Engine::Get().FindObjectsOfType<ParticleSystem>()) {
    if (!ps->isActiveAndEnabled() || ps->particles().empty()) continue;
    const Transform& t = ps->transform();
    for (const Particle& p : ps->particles()) {
      const float k = p.age / p.life;
      const Color c = ps->ColorAt(k);
      // Flat discs a little smaller than puffs: a puff's faint rim adds no visible size.
      const float size = ps->SizeAt(k) * (f.detail ? 1.0f : 0.8f);
      if (c.a <= 0.004f || size <= 0.001f) continue;
      const Vec3 at = ps->localSpace ? t.TransformPoint(p.position) : p.position;
      // Depth is measured along the view direction, not as straight distance: with the eye at the
      // origin looking along +z, a particle at (3, 0, 10) has depth 10.
      Sorted s{Dot(at - f.eye, f.forward), {at.x, at.y, at.z, size, c.r, c.g, c.b, c.a}};
      // The margin is the particle's own size: at size 0.5, a depth of -0.3 is kept and -0.6 is
      // dropped.
      if (s.depth < -size) continue;  // behind the camera
      // Adding light gives the same sum in whatever order it is drawn, so these particles skip the
      // sort.
      if (ps->additive)
        added_.insert(added_.end(), s.v, s.v + kParticleFloats);
      else if (f.detail)
        sorting_.push_back(s);
      else
        blended_.insert(blended_.end(), s.v, s.v + kParticleFloats);
    }
  }
  if (!sorting_.empty()) {
    // Farthest first, because each blended puff must cover what lies behind it and depth writes
    // are off.
    std::sort(sorting_.begin(), sorting_.end(),
              [](const Sorted& a, const Sorted& b) { return a.depth > b.depth; });
    for (const Sorted& s : sorting_) blended_.insert(blended_.end(), s.v, s.v + kParticleFloats);
  }
}

void EffectsRenderer::DrawMarks(const EffectsFrame& f) {
  markData_.clear();
  for (GroundMarks* gm : Engine::Get().FindObjectsOfType<GroundMarks>()) {
    if (!gm->isActiveAndEnabled()) continue;
    const Color c = gm->color;
    for (const GroundMarks::Segment& s : gm->segments()) {
      // Opacity comes from AlphaNow alone; the alpha in the marks' colour is not used.
      const float a = gm->AlphaNow(s);
      if (a <= 0.004f) continue;
      // Splits the quad into triangles 0-1-2 and 0-2-3, so the corners must run in order around
      // its edge. A segment adds 6 vertices, or 42 floats.
      for (int i : {0, 1, 2, 0, 2, 3}) {
        const Vec3 p = s.corner[i];
        const float v[kMarkFloats] = {p.x, p.y, p.z, c.r, c.g, c.b, a};
        markData_.insert(markData_.end(), v, v + kMarkFloats);
      }
      ++stats_.marks;
    }
  }
  if (markData_.empty()) return;
  marks_.Use();
  marks_.Set("uViewProj", f.viewProj);
  SetFog(marks_, f.fog, f.fogColor, f.fogDensity, f.eye);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pulls the marks slightly towards the camera in depth, so they don't flicker against ground in
  // the same plane.
  glPolygonOffset(-1.0f, -2.0f);
  glBindVertexArray(markVao_);
  glBindBuffer(GL_ARRAY_BUFFER, markVbo_);
  // Respecifying the whole buffer lets the driver hand out new storage instead of waiting for an
  // earlier draw to finish with the old.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(markData_.size() * sizeof(float)), markData_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(markData_.size() / kMarkFloats));
  ++DrawCounter::calls;
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void EffectsRenderer::DrawParticles(const EffectsFrame& f, const std::vector<float>& data,
                                    bool additive) {
  if (data.empty()) return;
  particles_.Use();
  particles_.Set("uViewProj", f.viewProj);
  particles_.Set("uRight", f.right);
  particles_.Set("uUp", f.up);
  particles_.Set("uSoft", f.detail ? 1 : 0);
  particles_.Set("uAdditive", additive ? 1 : 0);
  SetFog(particles_, f.fog, f.fogColor, f.fogDensity, f.eye);
  // Added light leaves the background at full strength; otherwise the background is dimmed by the
  // particle's alpha.
  glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(),
               GL_STREAM_DRAW);
  const auto n = GLsizei(data.size() / kParticleFloats);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, n);
  ++DrawCounter::calls;
  stats_.particles += n;
}

void EffectsRenderer::Draw(const EffectsFrame& f) {
  stats_ = {};
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Effects are still hidden by solid things in front of them, but without depth writes they don't
  // cut holes in effects drawn later.
  glDepthMask(GL_FALSE);
  DrawMarks(f);
  CollectParticles(f);
  DrawParticles(f, blended_, false);
  DrawParticles(f, added_, true);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  // Must be back on before the next depth clear, since the mask applies to clears too.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace engine::render
