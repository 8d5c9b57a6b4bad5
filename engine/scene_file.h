#pragma once
// Builds object trees from scene files and prefabs (content/README.md has the format). A tree is
// built completely, references included, before anything of it enters the world; a file with any
// fault is refused whole with the file, the object path and the reason.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"

namespace engine {

// Where content/ lives: $HAULER_CONTENT, else found from the binary (content/ above it in a build
// tree, share/games/hauler/ beside its games/ or bin/ folder when installed), else the source
// tree for a binary inside its build tree; empty when none of them has any.
const std::filesystem::path& ContentDir();
void SetContentDir(std::filesystem::path dir);

struct SceneBuild {
  std::vector<std::unique_ptr<GameObject>> roots;
  std::string error;  // empty when the build succeeded
  bool ok() const { return error.empty(); }
};

// A scene file built a piece at a time, for loads in the background: the first step reads and
// parses the file, each later step builds whole root objects up to a budget of objects, the last
// resolves references. Nothing of it enters the world until the caller installs the result.
class SceneBuildJob {
 public:
  explicit SceneBuildJob(std::filesystem::path path);
  ~SceneBuildJob();
  SceneBuildJob(const SceneBuildJob&) = delete;
  SceneBuildJob& operator=(const SceneBuildJob&) = delete;
  // True once finished (built or refused).
  bool Step(int objectBudget);
  float progress() const;  // share of the work done, 0..1
  bool finished() const;
  SceneBuild& result();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class SceneBuilder {
 public:
  // `file` names the text in messages; prefabs are read from ContentDir()/prefabs.
  static SceneBuild FromText(const std::string& text, const std::string& file);
  static SceneBuild FromFile(const std::filesystem::path& path);
  // One prefab as a detached tree, for run-time instantiation (pass the result to Engine::Adopt).
  static SceneBuild Prefab(const std::string& name);
  static void ClearCache();
  // Links a child under a parent of a tree still being built (outside the world).
  static void AppendChild(GameObject& parent, std::unique_ptr<GameObject> child);
};

}  // namespace engine
