// Every renderer of the shipped scenes draws something: its mesh is a primitive or a named mesh
// of the shipped assets, and so is every part that mesh is built from. A misspelt name draws
// nothing at all, which leaves a prop's collider standing in the air with no look.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/engine.h"
#include "engine/render_data/mesh_shape.h"
#include "engine/render_data/render_data.h"
#include "engine/scene_manager.h"
#include "tests/game/mission_fixture.h"

namespace game {
namespace {

class MeshNamesContent : public GameplaySceneTest {};

const std::set<std::string> kPrimitives = {"box", "plane", "cylinder", "sphere", "wedge", "loft"};
const std::set<std::string> kShapes = {"box",  "plane", "cylinder", "sphere", "wedge",
                                       "loft", "lathe", "extrude",  "rock"};

// The first name inside `shape` (itself or one of its parts, at any depth) that names nothing.
std::string MissingPart(const engine::MeshShape& shape) {
  if (shape.parts.empty() && !kShapes.count(shape.shape) && !engine::FindMeshShape(shape.shape))
    return shape.shape;
  for (const engine::MeshShape& part : shape.parts)
    if (std::string missing = MissingPart(part); !missing.empty()) return missing;
  return {};
}

std::string PathOf(const engine::GameObject* g) {
  std::string p;
  for (; g; g = g->parent()) p = "/" + g->name + p;
  return p;
}

TEST_F(MeshNamesContent, EveryRendererNamesAMeshThatExists) {
  for (const char* scene : {"menu", "gameplay"}) {
    SCOPED_TRACE(scene);
    engine::SceneManager::LoadScene(std::string(scene));
    ASSERT_TRUE(engine::SceneManager::ProcessPendingLoads()) << engine::SceneManager::lastError();
    int named = 0;
    // Levels, free drive and every environment's looks are in the scene, switched off or on.
    engine::Engine::Get().VisitObjects([&](engine::GameObject& g) {
      for (const engine::MeshRenderer* r : g.GetComponents<engine::MeshRenderer>()) {
        if (kPrimitives.count(r->mesh)) continue;
        auto shape = engine::FindMeshShape(r->mesh);
        if (!shape) {
          ADD_FAILURE() << PathOf(&g) << ": no mesh '" << r->mesh << "'";
          continue;
        }
        ++named;
        if (std::string missing = MissingPart(*shape); !missing.empty())
          ADD_FAILURE() << PathOf(&g) << ": mesh '" << r->mesh << "' is built from '" << missing
                        << "', which names nothing";
      }
    });
    EXPECT_GT(named, 0);
  }
}

}  // namespace
}  // namespace game
