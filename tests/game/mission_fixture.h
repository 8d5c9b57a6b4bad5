#pragma once
// Loads the shipped gameplay scene with chosen store values, for tests of the mission
// controllers against the real content.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "engine/scene_file.h"
#include "engine/scene_manager.h"
#include "engine/store/store.h"
#include "engine/time.h"
#include "tests/temp_dir.h"

namespace game {

class GameplaySceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::Assets::Get().LoadFolder((engine::ContentDir() / "assets").string());
  }
  void SetUp() override {
    engine::ResetAll();
    // Analytics writes into the data folder: a folder of the test's own, never the player's.
    data_.emplace("hauler-mission");
    engine::Store::OpenInMemory();
    engine::Store::Get().DeleteAll();
  }
  void TearDown() override {
    engine::ResetAll();
    data_.reset();
  }
  const std::filesystem::path& dataDir() const { return data_->path(); }

  static void Mission(int level, int environment = 0, int vehicle = 0) {
    auto& s = engine::Store::Get();
    s.SetString("Mode", "challange");
    s.SetInt("LEVEL", level);
    s.SetInt("selectMode", environment);
    s.SetInt("SELECTEDPlayer", vehicle);
  }
  static void Free(int vehicle = 0) {
    engine::Store::Get().SetString("Mode", "free");
    engine::Store::Get().SetInt("SELECTEDPlayer", vehicle);
  }
  // Loads the gameplay scene and runs its first frame (every component started).
  static void LoadGameplay() {
    ASSERT_TRUE(engine::SceneManager::LoadImmediately(2)) << engine::SceneManager::lastError();
    Frames(1);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Get().Tick(1.0f / 60.0f);
  }
  static void Seconds(float s) { Frames(int(s * 60.0f + 0.5f)); }
  static engine::GameObject* Obj(const std::string& path) {
    return engine::Engine::Get().Find(path);
  }

 private:
  std::optional<testdirs::TempDataDir> data_;
};

}  // namespace game
