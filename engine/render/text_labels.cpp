/*
 * Projects world-space texts onto the window and draws them through the UI renderer as labels on a
 * dim plate. Labels that pass the distance, window and occlusion tests are collected first, then
 * drawn from far to near. The calls belong between the UI renderer's Begin and End.
 */
#include "engine/render/text_labels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/render_data/render_data.h"
#include "engine/render_data/text_mesh.h"

namespace engine::render {

int DrawTextLabels(UiRenderer& ui, int width, int height) {
  Camera* cam = Camera::Current();
  if (!cam || width <= 0 || height <= 0 || !ui.hasFont()) return 0;
  const Transform& ct = cam->transform();
  const Vec3 eye = ct.position();
  const Quat q = ct.rotation();
  const Vec3 right = q * Vec3::right(), up = q * Vec3::up(), fwd = q * Vec3::forward();
  const float aspect = float(width) / float(height);
  const float tanHalf = std::tan(cam->FieldOfViewFor(aspect) * kDeg2Rad * 0.5f);
  struct Label {
    const TextMesh* t;
    float x, y, px, depth;
  };
  std::vector<Label> labels;
  for (TextMesh* t : Engine::Get().FindObjectsOfType<TextMesh>()) {
    if (!t->isActiveAndEnabled() || t->text.empty()) continue;
    Vec3 d = t->anchor() - eye;
    float z = Dot(d, fwd);
    if (z < 0.5f || z > cam->farClipPlane) continue;
    // Both run from -1 to 1 across the window: at z = 10 with tanHalf = 0.5, a point 5 above the
    // view axis gives sy = 1, the top edge.
    float sx = Dot(d, right) / (z * tanHalf * aspect), sy = Dot(d, up) / (z * tanHalf);
    // The slack past 1 keeps labels whose centre has just left the window while part of the text
    // still shows.
    if (std::fabs(sx) > 1.2f || std::fabs(sy) > 1.2f) continue;
    if (t->HiddenFrom(eye)) continue;
    // A line of characterSize metres at distance z, in pixels; kept readable far away.
    float px = std::clamp(t->characterSize / (2 * z * tanHalf) * float(height), 16.0f, 96.0f);
    labels.push_back(
        {t, (sx * 0.5f + 0.5f) * float(width), (sy * 0.5f + 0.5f) * float(height), px, z});
  }
  std::sort(labels.begin(), labels.end(),
            [](const Label& a, const Label& b) { return a.depth > b.depth; });
  for (const Label& l : labels) {
    Vec2 m = ui.Measure(l.t->text, l.px);
    UiRect r{l.x - m.x * 0.5f - 4, l.y - m.y * 0.5f, m.x + 8, m.y};
    ui.Rect(r, {0, 0, 0, 0.35f * l.t->color.a});
    ui.Label(r, l.t->text, l.px, "center", l.t->color);
  }
  return int(labels.size());
}

}  // namespace engine::render
