#pragma once
// Scenes by build index or name; a load replaces the whole scene except objects that survive.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  int buildIndex() const { return buildIndex_; }
  bool failed() const { return failed_; }
  void MarkFailed() {
    failed_ = true;
    done_ = true;
  }

 private:
  friend class SceneManager;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  int buildIndex_ = -1;
};

struct Scene {
  int buildIndex = -1;
  std::string name;
  std::string path;
};

class SceneManager {
 public:
  // Build list: index -> scene file (under content/scenes, without ".json").
  static void SetBuildList(std::vector<std::string> names);
  static const std::vector<std::string>& buildList();
  static int sceneCountInBuildSettings();
  static int BuildIndexOf(const std::string& name);

  // Switch at the end of the current frame.
  static void LoadScene(int buildIndex);
  static void LoadScene(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  static Scene GetActiveScene();

  // Objects an asynchronous load builds a frame (whole root objects, at least one a frame). The
  // first frame reads the file and the last resolves references, so a scene of one small root
  // takes three frames.
  static constexpr int kAsyncObjectsPerFrame = 48;

  // Frame step 10: advance pending loads and switch when one is ready. Returns false when the
  // scene that should have been loaded was refused (the current scene stays).
  static bool ProcessPendingLoads();
  // Loads a scene at once, outside the frame loop (start-up, tests). False when refused.
  static bool LoadImmediately(int buildIndex);
  static const std::string& lastError();
  static void Reset();
};

}  // namespace engine
