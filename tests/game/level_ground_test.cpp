// The levels on the environments' hilly ground (4, 5, 6, 8 and 10): the ground is flat under
// everything a level places, in every environment, so no truck, forklift, car or load starts
// inside a hill (level 10's forklift once stood in the rising edge of the hills, out of sight).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/render_data/terrain.h"
#include "tests/game/mission_fixture.h"

namespace game {
namespace {

class LevelGround : public GameplaySceneTest {};

TEST_F(LevelGround, NothingALevelPlacesStartsUnderTheHills) {
  for (int level : {4, 5, 6, 8, 10})
    for (int env = 0; env < 3; ++env) {
      SCOPED_TRACE("level " + std::to_string(level) + ", environment " + std::to_string(env));
      Mission(level, env);
      LoadGameplay();
      ASSERT_FALSE(engine::Terrain::activeTerrains().empty()) << "this level has no hills";
      char name[16];
      std::snprintf(name, sizeof name, "/Levels/Level%02d", level);
      engine::GameObject* root = Obj(name);
      ASSERT_NE(root, nullptr);
      // The level's vehicles and loads, and the truck with what it carries.
      auto bodies = root->GetComponentsInChildren<engine::Rigidbody>(true);
      for (auto* b : Obj("/Players/Truck0")->GetComponentsInChildren<engine::Rigidbody>(true))
        bodies.push_back(b);
      ASSERT_GT(bodies.size(), 1u);
      for (const engine::Rigidbody* b : bodies) {
        engine::Vec3 p = b->transform().position();
        for (const engine::Terrain* t : engine::Terrain::activeTerrains())
          if (t->Covers(p)) {
            EXPECT_LE(t->SampleHeight(p), 0.25f)
                << b->gameObject()->name << " at " << p.x << ", " << p.z;
          }
      }
    }
}

}  // namespace
}  // namespace game
