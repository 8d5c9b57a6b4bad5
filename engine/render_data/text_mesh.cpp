/*
 * Places a text label in the world and tests by raycast whether still geometry blocks the view of
 * it.
 */
#include "engine/render_data/text_mesh.h"

#include "engine/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/registry.h"

namespace engine {
Vec3 TextMesh::anchor() const {
  return transform().position() + offset;
}

bool TextMesh::HiddenFrom(Vec3 eye) const {
  const Vec3 d = anchor() - eye;
  const float len = Length(d);
  // An eye at the label sees it; dividing by this length would also be unsound.
  if (len < 1e-3f) return false;
  const GameObject* own = gameObject()->root();
  // Checks every hit, because the nearest may be a moving thing or the label's own object with a
  // wall behind it.
  for (const RaycastHit& h :
       Physics::RaycastAll(eye, d * (1 / len), len, Physics::kDefaultRaycastLayers, false))
    if (h.still() && h.gameObject()->root() != own) return true;  // vehicles and crates move on
  return false;
}

HAULER_COMPONENT(TextMesh) {
  t.Field("text", &TextMesh::text)
      .Field("characterSize", &TextMesh::characterSize)
      .Field("color", &TextMesh::color)
      .Field("offset", &TextMesh::offset);
}

}  // namespace engine
