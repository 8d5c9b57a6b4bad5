/*
 * Fills the whole bound framebuffer with one texture by drawing a single triangle, and on request
 * smooths edges by comparing the brightness of neighbouring pixels. Init builds the program and
 * the vertex array and must succeed before Draw; Shutdown frees both. Draw leaves the depth test,
 * blending and culling off, so a pass that follows has to turn on what it needs.
 */
#include "engine/render/post_pass.h"

namespace engine::render {
namespace {

// Vertex ids 0, 1 and 2 become (-1,-1), (3,-1) and (-1,3), one triangle that covers the screen
// without a vertex buffer; vUv runs from 0 to 1 over the visible part.
const char* kPostVs = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Edge smoothing: find where luminance changes across the pixel's corners, then average a few
// samples along the edge; pixels without contrast are copied as they are.
const char* kPostFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
uniform int uSmooth;
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec3 m = texture(uScene, vUv).rgb;
  if (uSmooth == 0) { fragColor = vec4(m, 1.0); return; }
  vec3 nw = texture(uScene, vUv + vec2(-0.5, 0.5) * uTexel).rgb;
  vec3 ne = texture(uScene, vUv + vec2(0.5, 0.5) * uTexel).rgb;
  vec3 sw = texture(uScene, vUv + vec2(-0.5, -0.5) * uTexel).rgb;
  vec3 se = texture(uScene, vUv + vec2(0.5, -0.5) * uTexel).rgb;
  float lm = Luma(m), lnw = Luma(nw), lne = Luma(ne), lsw = Luma(sw), lse = Luma(se);
  float lo = min(lm, min(min(lnw, lne), min(lsw, lse)));
  float hi = max(lm, max(max(lnw, lne), max(lsw, lse)));
  if (hi - lo < max(0.04, hi * 0.125)) { fragColor = vec4(m, 1.0); return; }
  vec2 dir = vec2((lsw + lse) - (lnw + lne), (lnw + lsw) - (lne + lse));
  float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-6.0), vec2(6.0)) * uTexel;
  vec3 a = 0.5 * (texture(uScene, vUv - dir * (1.0 / 6.0)).rgb +
                  texture(uScene, vUv + dir * (1.0 / 6.0)).rgb);
  vec3 b = a * 0.5 + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb +
                             texture(uScene, vUv + dir * 0.5).rgb);
  float lb = Luma(b);
  fragColor = vec4((lb < lo || lb > hi) ? a : b, 1.0);
}
)";

}  // namespace

bool PostPass::Init() {
  if (!program_.Build("post", kPostVs, kPostFs)) return false;
  // The vertex array holds no attributes, but a core profile context refuses to draw without one
  // bound.
  glGenVertexArrays(1, &vao_);
  program_.Use();
  program_.Set("uScene", 0);
  return true;
}

void PostPass::Shutdown() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  vao_ = 0;
  program_.Destroy();
}

void PostPass::Draw(GLuint texture, int w, int h, int dw, int dh, bool smoothEdges) {
  glViewport(0, 0, dw, dh);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  program_.Use();
  // Texel steps come from the source size, not the window's, because the shader's offsets move
  // between source pixels.
  program_.Set("uTexel", Vec2{1.0f / float(w), 1.0f / float(h)});
  program_.Set("uSmooth", smoothEdges ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++DrawCounter::calls;
  glBindVertexArray(0);
}

}  // namespace engine::render
