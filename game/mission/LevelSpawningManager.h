#pragma once
// A second, independent level loader: creates the current level from a list of level templates.
// Each template is a prefab (content/prefabs/<name>.json) whose root carries LevelData.
#include <string>
#include <vector>

#include "engine/component.h"

namespace game {

class LevelSpawningManager : public engine::Component {
 public:
  std::vector<std::string> levels;  // template prefab names, by stored level number - 1

  void Start() override;

  void CreateLevel();
  void Replay();
  void OnNewLevelCraeted();
};

}  // namespace game
