#pragma once
// Shared set-up for the engine core tests: a clean engine per test and a throwaway content folder
// for scene and prefab files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_file.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "tests/temp_dir.h"

namespace enginetest {

// A content folder under /tmp that the test owns; restores the previous one when it goes.
class TempContent {
 public:
  TempContent() : previous_(engine::ContentDir()), dir_(testdirs::MakeTempDir("hauler-engine")) {
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "prefabs");
    engine::SetContentDir(dir_);
  }
  ~TempContent() {
    engine::SetContentDir(previous_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  // `relative` like "scenes/menu.json" or "prefabs/crate.json".
  void Write(const std::string& relative, const std::string& text) {
    auto p = dir_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    engine::SceneBuilder::ClearCache();
  }
  void Scene(const std::string& name, const std::string& text) {
    Write("scenes/" + name + ".json", text);
  }
  void Prefab(const std::string& name, const std::string& text) {
    Write("prefabs/" + name + ".json", text);
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

// Every test starts from an empty world at time 0.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetAll(); }
  void TearDown() override { engine::ResetAll(); }

  static void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine::Engine::Get().Tick(dt);
  }
  // Builds a scene from text and installs it the way a scene load does.
  static void Load(const std::string& text, const std::string& file = "test.json") {
    auto build = engine::SceneBuilder::FromText(text, file);
    ASSERT_TRUE(build.ok()) << build.error;
    engine::Engine::Get().SwitchScene(std::move(build.roots));
  }
  static engine::GameObject* Obj(const std::string& path) {
    return engine::Engine::Get().Find(path);
  }
};

}  // namespace enginetest
