/*
 * Implements scene-wide lookups and settings for rendering, and registers the fields of its
 * components. Cameras are searched for afresh on each call, so enabling, disabling or retagging
 * one needs no bookkeeping. The quality level is one process-wide index into a fixed table, and
 * other code asks for the current row when it needs it.
 */
#include "engine/render_data/render_data.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace engine {

namespace {
// The sky is a setting of the scene being left.
[[maybe_unused]] const bool kHooked = [] {
  // Runs once during static initialisation. Both hooks drop the shared reference, so the old
  // scene's sky does not carry over.
  auto& h = Engine::Get().hooks;
  h.sceneSwitch.push_back([] { RenderSettings::skybox = nullptr; });
  h.reset.push_back([] { RenderSettings::skybox = nullptr; });
  return true;
}();
}  // namespace

// The strict comparison lets the first camera found win when depths are equal.
Camera* Camera::Current() {
  Camera* best = nullptr;
  for (Camera* c : Engine::Get().FindObjectsOfType<Camera>())
    if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
  return best;
}

// Depth plays no part here, so this may be a different camera from the one Current returns.
Camera* Camera::main() {
  for (Camera* c : Engine::Get().FindObjectsOfType<Camera>())
    if (c->isActiveAndEnabled() && c->isMain()) return c;
  return nullptr;
}

void Animator::SetInteger(const std::string& n, int v) {
  integers[n] = v;
}
// An unset parameter reads as 0, and looking it up does not add it to the map.
int Animator::GetInteger(const std::string& n) const {
  auto it = integers.find(n);
  return it == integers.end() ? 0 : it->second;
}

namespace {
int g_quality = 6;
}

// A row's position is its level number, so reordering rows changes what a stored level means.
const std::vector<QualityLevel>& QualitySettings::levels() {
  static const std::vector<QualityLevel> table = {
      {"Very Low", 0.5f, 0, false, false},   {"Low", 0.6f, 0, false, false},
      {"Medium Low", 0.75f, 0, false, true}, {"Medium", 0.85f, 2, true, true},
      {"Medium High", 1.0f, 2, true, true},  {"High", 1.0f, 4, true, true},
      {"Ultra", 1.0f, 8, true, true},
  };
  return table;
}

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> out;
  for (auto& l : levels()) out.push_back(l.name);
  return out;
}

int QualitySettings::GetQualityLevel() {
  return g_quality;
}
// The clamp keeps the index valid for current(), which does not check it.
void QualitySettings::SetQualityLevel(int level) {
  g_quality = std::clamp(level, 0, int(levels().size()) - 1);
}
const QualityLevel& QualitySettings::current() {
  return levels()[size_t(g_quality)];
}

HAULER_COMPONENT(MeshRenderer) {
  t.Field("mesh", &MeshRenderer::mesh)
      .Field("material", &MeshRenderer::material)
      .Field("size", &MeshRenderer::size)
      .Field("offset", &MeshRenderer::offset)
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("profile", &MeshRenderer::profile)
      .Field("taper", &MeshRenderer::taper)
      .Field("bevel", &MeshRenderer::bevel);
}

// Keeps the horizontal view of minAspect by scaling the half-angle's tangent. With 60 degrees and
// a minAspect of 16:9, a 4:3 window gives 0.577 * 1.333 = 0.770, about 75 degrees. The negated
// tests also send NaN to the plain field of view, and the cap of 150 holds off extreme angles in
// very narrow windows.
float Camera::FieldOfViewFor(float aspect) const {
  if (!(minAspect > 0) || !(aspect > 0) || aspect >= minAspect) return fieldOfView;
  const float half = std::tan(fieldOfView * kDeg2Rad * 0.5f) * minAspect / aspect;
  return std::min(2 * std::atan(half) / kDeg2Rad, 150.0f);
}

HAULER_COMPONENT(Camera) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("minAspect", &Camera::minAspect)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("depth", &Camera::depth)
      .Field("backgroundColor", &Camera::backgroundColor);
}

HAULER_COMPONENT(Skybox) {
  t.Field("material", &Skybox::material);
}

HAULER_COMPONENT(Light) {
  t.Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("shadows", &Light::shadows);
}

HAULER_COMPONENT(Animator) {
  t.Field("state", &Animator::state);
}

}  // namespace engine
