#pragma once
// Loads the shipped gameplay scene with chosen store values, for tests of the mission
// controllers against the real content.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "engine/scene_file.h"
#include "engine/scene_manager.h"
#include "engine/store/store.h"
#include "engine/time.h"

namespace game {

class GameplaySceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::Assets::Get().LoadFolder((engine::ContentDir() / "assets").string());
  }
  void SetUp() override {
    engine::ResetAll();
    // Analytics writes into the data folder: a folder of the test's own, never the player's.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "hauler-mission-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    ASSERT_TRUE(mkdtemp(buf.data()));
    dataDir_ = buf.data();
    previousDataDir_ = engine::DataDir();
    engine::SetDataDir(dataDir_);
    engine::Store::OpenInMemory();
    engine::Store::Get().DeleteAll();
  }
  void TearDown() override {
    engine::ResetAll();
    engine::SetDataDir(previousDataDir_);
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  const std::filesystem::path& dataDir() const { return dataDir_; }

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
  std::filesystem::path dataDir_;
  std::filesystem::path previousDataDir_;
};

}  // namespace game
