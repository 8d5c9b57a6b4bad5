#include "engine/render_data/text_mesh.h"

#include "engine/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/registry.h"

namespace engine {
namespace {

const GameObject* RootOf(const GameObject* g) {
  while (g && g->parent()) g = g->parent();
  return g;
}

}  // namespace

Vec3 TextMesh::anchor() const {
  return transform().position() + offset;
}

bool TextMesh::HiddenFrom(Vec3 eye) const {
  const Vec3 d = anchor() - eye;
  const float len = Length(d);
  if (len < 1e-3f) return false;
  const GameObject* own = RootOf(gameObject());
  for (const RaycastHit& h :
       Physics::RaycastAll(eye, d * (1 / len), len, Physics::kDefaultRaycastLayers, false)) {
    if (h.rigidbody && !h.rigidbody->isKinematic) continue;  // it moves: a vehicle, a crate
    if (RootOf(h.gameObject()) == own) continue;
    return true;
  }
  return false;
}

HAULER_COMPONENT(TextMesh) {
  t.Field("text", &TextMesh::text)
      .Field("characterSize", &TextMesh::characterSize)
      .Field("color", &TextMesh::color)
      .Field("offset", &TextMesh::offset);
}

}  // namespace engine
