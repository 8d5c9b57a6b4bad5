#pragma once
// The GLSL pieces and uniforms that every lit or fogged scene pass shares, so meshes, terrain,
// marks and particles fade into the fog and take the sun's shadow alike. Each piece is pasted
// after a shader's own declarations.
#include "engine/render/gl_util.h"

namespace engine::render {

// Distance fog: FogFactor is the share of the surface's own colour left at `world`.
inline constexpr const char* kFogGlsl = R"(
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uEye;
float FogFactor(vec3 world) {
  return clamp(exp(-uFogDensity * length(uEye - world)), 0.0, 1.0);
}
vec3 Fogged(vec3 col, vec3 world) {
  if (uFog == 1) col = mix(uFogColor, col, FogFactor(world));
  return col;
}
)";

// The sun and its shadow map. ShadowCoord gives where a fragment falls in the map, its depth
// biased more as the surface turns from the light (against acne on steep faces); false when it
// falls outside the map, which then counts as lit.
inline constexpr const char* kLightGlsl = R"(
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
bool ShadowCoord(vec4 lightPos, vec3 n, out vec3 p) {
  p = lightPos.xyz / lightPos.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return false;
  p.z -= 0.0015 + 0.003 * (1.0 - abs(dot(n, uLightDir)));
  return true;
}
)";

inline void SetFog(Program& p, bool on, Vec3 color, float density, Vec3 eye) {
  p.Set("uFog", on ? 1 : 0);
  p.Set("uFogColor", color);
  p.Set("uFogDensity", density);
  p.Set("uEye", eye);
}

inline void SetLight(Program& p, const Mat4& lightViewProj, Vec3 dir, Vec3 color, Vec3 ambient,
                     bool shadows) {
  p.Set("uLightViewProj", lightViewProj);
  p.Set("uLightDir", dir);
  p.Set("uLightColor", color);
  p.Set("uAmbient", ambient);
  p.Set("uShadows", shadows ? 1 : 0);
}

}  // namespace engine::render
