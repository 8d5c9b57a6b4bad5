// The environment's ground: the shared road, verge and ground surfaces take the stored
// environment's grip, drag and kind each time the dressing's object is activated.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "engine/store/store.h"
#include "game/core/PrefsManager.h"
#include "game/world/SurfaceDressing.h"

namespace game {
namespace {

std::shared_ptr<engine::Surface> S(float grip, const char* kind) {
  auto s = std::make_shared<engine::Surface>();
  s->grip = grip;
  s->rollingResistance = grip / 10;
  s->kind = kind;
  return s;
}

TEST(SurfaceDressing, SharedSurfacesTakeTheStoredEnvironmentsValues) {
  engine::ResetAll();
  engine::Store::OpenInMemory();
  auto road = S(1, "asphalt"), ground = S(0.7f, "grass");
  auto* env = engine::Engine::Get().CreateObject("Environment");
  env->SetActive(false);
  auto* d = env->AddComponent<SurfaceDressing>();
  d->surfaces = {road, ground};
  d->normal = {S(1, "asphalt"), S(0.7f, "grass")};
  d->snow = {S(0.48f, "snow"), S(0.42f, "snow")};
  d->desert = {S(0.88f, "asphalt"), S(0.6f, "sand")};
  struct Case {
    int mode;
    float road, ground;
    const char* groundKind;
  };
  // In turn, as scene loads follow each other; an unknown environment leaves the last dressing.
  for (Case c : {Case{1, 0.48f, 0.42f, "snow"}, Case{2, 0.88f, 0.6f, "sand"},
                 Case{0, 1, 0.7f, "grass"}, Case{5, 1, 0.7f, "grass"}}) {
    SCOPED_TRACE(c.mode);
    PrefsManager::SetLevelMode(c.mode);
    env->SetActive(true);
    EXPECT_FLOAT_EQ(road->grip, c.road);
    EXPECT_FLOAT_EQ(ground->grip, c.ground);
    EXPECT_FLOAT_EQ(ground->rollingResistance, c.ground / 10);
    EXPECT_EQ(ground->kind, c.groundKind);
    env->SetActive(false);
  }
  // A short list dresses what it has and leaves the rest.
  d->snow.pop_back();
  PrefsManager::SetLevelMode(1);
  env->SetActive(true);
  EXPECT_FLOAT_EQ(road->grip, 0.48f);
  EXPECT_FLOAT_EQ(ground->grip, 0.7f);
  env->SetActive(false);
  // A dressing of its own environment (a free-drive look) ignores the stored one.
  d->environment = 2;
  env->SetActive(true);
  EXPECT_FLOAT_EQ(road->grip, 0.88f);
  EXPECT_EQ(ground->kind, "sand");
  engine::ResetAll();
}

}  // namespace
}  // namespace game
