/*
 * Every test begins with a reset engine and an emptied in-memory store, while the shipped assets
 * are loaded once per suite and stay for all its tests. A test stores its mode first, then loads
 * its objects, then runs frames, because components may read the store as soon as the scene is
 * switched in. Time moves only through the frame helpers, so results do not depend on the
 * machine's speed.
 */
#pragma once
// Small scenes written inline for the world components: a clean engine, an in-memory store and
// the shipped assets (materials, textures, terrain data) by name.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "engine/scene_file.h"
#include "engine/store/store.h"
#include "engine/time.h"

namespace game {

class WorldTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::Assets::Get().LoadFolder((engine::ContentDir() / "assets").string());
  }
  void SetUp() override {
    engine::ResetAll();
    engine::Store::OpenInMemory();
    engine::Store::Get().DeleteAll();
  }
  void TearDown() override { engine::ResetAll(); }

  static void Load(const std::string& objects) {
    auto build = engine::SceneBuilder::FromText("{\"objects\": [" + objects + "]}", "world.json");
    // A failed assertion leaves only this function; the calling test goes on without its scene.
    ASSERT_TRUE(build.ok()) << build.error;
    engine::Engine::Get().SwitchScene(std::move(build.roots));
  }
  static void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine::Engine::Get().Tick(dt);
  }
  // Adding a half rounds to the nearest frame; a quotient such as 9.9999 would otherwise lose one.
  static void Seconds(float s, float dt = 1.0f / 60.0f) { Frames(int(s / dt + 0.5f), dt); }
  static engine::GameObject* Obj(const std::string& path) {
    return engine::Engine::Get().Find(path);
  }
  template <class T>
  static T* Get(const std::string& path) {
    engine::GameObject* g = Obj(path);
    return g ? g->GetComponent<T>() : nullptr;
  }
  static void Mode(const std::string& gameMode, int environment = 0, int level = 1) {
    engine::Store::Get().SetString("Mode", gameMode);
    engine::Store::Get().SetInt("selectMode", environment);
    engine::Store::Get().SetInt("LEVEL", level);
  }
};

}  // namespace game
