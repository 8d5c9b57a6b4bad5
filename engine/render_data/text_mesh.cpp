/*
 * Registers the four fields of the world text label with the component registry, by name.
 */
#include "engine/render_data/text_mesh.h"

#include "engine/registry.h"

namespace engine {

HAULER_COMPONENT(TextMesh) {
  t.Field("text", &TextMesh::text)
      .Field("characterSize", &TextMesh::characterSize)
      .Field("color", &TextMesh::color)
      .Field("offset", &TextMesh::offset);
}

}  // namespace engine
