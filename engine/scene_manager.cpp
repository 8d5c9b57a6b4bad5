/*
 * Queues scene loads by build index and carries them out later in ProcessPendingLoads;
 * LoadImmediately alone skips the queue. All state sits in one static object, and the build list
 * is filled from build.json on first need. A synchronous entry is built and switched to in a
 * single call, an asynchronous one goes through a SceneBuildJob a slice per call and then waits
 * for permission. Both end in Activate, unless an asynchronous build was refused before it got
 * that far.
 */
#include "engine/scene_manager.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/json_read.h"
#include "engine/log.h"
#include "engine/scene_file.h"

namespace engine {
namespace {
struct Pending {
  int buildIndex = -1;
  std::shared_ptr<AsyncOperation> op;  // null for a synchronous load
  SceneBuild build;
  bool built = false;
  std::unique_ptr<SceneBuildJob> job;  // an asynchronous load's build in pieces
};

struct State {
  std::vector<std::string> buildList;
  std::map<std::string, std::string> aliases;
  bool buildListLoaded = false;
  Scene active;
  std::vector<Pending> pending;
  std::string lastError;
};

State& S() {
  static State s;
  return s;
}

void EnsureBuildList() {
  auto& s = S();
  if (s.buildListLoaded) return;
  // Set before reading, so a missing or unreadable file is reported once and not tried again.
  s.buildListLoaded = true;
  auto file = ContentDir() / "build.json";
  if (!std::filesystem::exists(file)) {
    LogError("Build list " + file.string() + " is missing; no scenes can be loaded");
    return;
  }
  std::string error;
  auto j = ReadJsonFileBounded(file, "build list " + file.string(), error);
  if (!j) {
    LogError(error);
    return;
  }
  try {
    for (auto& n : j->at("scenes")) s.buildList.push_back(n.get<std::string>());
    // Other names a scene is loaded by (code that names a scene differently from its file).
    if (j->contains("aliases"))
      for (auto& [alias, scene] : j->at("aliases").items())
        s.aliases[alias] = scene.get<std::string>();
  } catch (const std::exception& e) {
    LogError("Build list " + file.string() + " is unreadable: " + e.what());
  }
}

bool InBuildList(Pending& p) {
  auto& s = S();
  // An index of -1 from a failed name lookup ends here too, and the message in build.error makes
  // build.ok() false.
  if (p.buildIndex >= 0 && p.buildIndex < int(s.buildList.size())) return true;
  p.build.error = "scene build index " + std::to_string(p.buildIndex) +
                  " is not in the build list (" + std::to_string(s.buildList.size()) + " scenes)";
  return false;
}

std::filesystem::path SceneFile(int buildIndex) {
  return ContentDir() / "scenes" / (S().buildList[size_t(buildIndex)] + ".json");
}

bool Build(Pending& p) {
  // Already true for an asynchronous load, whose job filled build; it must not be built again
  // here.
  if (p.built) return p.build.ok();
  p.built = true;
  if (!InBuildList(p)) return false;
  p.build = SceneBuilder::FromFile(SceneFile(p.buildIndex));
  return p.build.ok();
}

bool Activate(Pending& p) {
  auto& s = S();
  if (!Build(p)) {
    s.lastError = p.build.error;
    LogError("Scene load refused: " + p.build.error);
    if (p.op) {
      p.op->MarkFailed();
    }
    return false;
  }
  // Set before the switch, so code run by SwitchScene already sees the new scene as active.
  s.active = {p.buildIndex, s.buildList[size_t(p.buildIndex)],
              (ContentDir() / "scenes" / (s.buildList[size_t(p.buildIndex)] + ".json")).string()};
  Engine::Get().SwitchScene(std::move(p.build.roots));
  return true;
}
}  // namespace

void SceneManager::SetBuildList(std::vector<std::string> names) {
  S().buildList = std::move(names);
  S().buildListLoaded = true;
}

const std::vector<std::string>& SceneManager::buildList() {
  EnsureBuildList();
  return S().buildList;
}

int SceneManager::sceneCountInBuildSettings() {
  return int(buildList().size());
}

// Names in the list win over aliases; an alias whose scene is not listed gives -1.
int SceneManager::BuildIndexOf(const std::string& name) {
  auto& list = buildList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return int(i);
  auto alias = S().aliases.find(name);
  if (alias != S().aliases.end())
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == alias->second) return int(i);
  return -1;
}

void SceneManager::LoadScene(int buildIndex) {
  EnsureBuildList();
  Pending p;
  p.buildIndex = buildIndex;
  S().pending.push_back(std::move(p));
}

void SceneManager::LoadScene(const std::string& name) {
  int i = BuildIndexOf(name);
  if (i < 0) LogError("Scene '" + name + "' is not in the build list");
  // Queued even at -1, so the refusal also reaches lastError and the result of
  // ProcessPendingLoads.
  LoadScene(i);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  EnsureBuildList();
  Pending p;
  p.buildIndex = buildIndex;
  p.op = std::make_shared<AsyncOperation>();
  p.op->buildIndex_ = buildIndex;
  auto op = p.op;
  S().pending.push_back(std::move(p));
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  int i = BuildIndexOf(name);
  if (i < 0) LogError("Scene '" + name + "' is not in the build list");
  return LoadSceneAsync(i);
}

Scene SceneManager::GetActiveScene() {
  return S().active;
}

bool SceneManager::ProcessPendingLoads() {
  auto& s = S();
  if (s.pending.empty()) return true;
  bool ok = true;
  // A synchronous load wins over everything asked before it.
  for (size_t i = s.pending.size(); i-- > 0;) {
    // Searched from the back, so the newest synchronous request wins. With async A, sync B, sync C
    // and async D queued, C is taken, A is marked failed, A to C are erased and D stays. The erase
    // precedes Activate, so loads queued during the switch are not disturbed by it.
    if (!s.pending[i].op) {
      Pending p = std::move(s.pending[i]);
      for (size_t k = 0; k < i; ++k)
        if (s.pending[k].op) s.pending[k].op->MarkFailed();
      s.pending.erase(s.pending.begin(), s.pending.begin() + long(i) + 1);
      ok = Activate(p);
      return ok;
    }
  }
  // Asynchronous loads build a piece of the scene each frame; progress follows the objects
  // built and holds at 0.9 until activation is allowed.
  for (size_t i = 0; i < s.pending.size(); ++i) {
    Pending& p = s.pending[i];
    auto& op = *p.op;
    if (!p.job && !p.built) {
      if (!InBuildList(p)) {
        p.built = true;
      } else {
        p.job = std::make_unique<SceneBuildJob>(SceneFile(p.buildIndex));
      }
    }
    if (p.job && !p.built) {
      if (p.job->Step(kAsyncObjectsPerFrame)) {
        p.build = std::move(p.job->result());
        p.built = true;
      }
      // With 9 of 14 units done this gives about 0.58; a job that built its scene gives 0.9.
      op.progress_ = 0.9f * p.job->progress();
    }
    if (p.built && !p.build.ok()) {
      s.lastError = p.build.error;
      LogError("Scene load refused: " + p.build.error);
      op.MarkFailed();
      s.pending.erase(s.pending.begin() + long(i));
      return false;
    }
    if (p.built && op.allowSceneActivation) {
      // p refers into the vector, so the entry is moved out before the erase. done_ is set only
      // after Activate, so the operation reads as done once the new scene is in place.
      Pending ready = std::move(p);
      s.pending.erase(s.pending.begin() + long(i));
      ok = Activate(ready);
      ready.op->progress_ = 1.0f;
      ready.op->done_ = true;
      return ok;
    }
    // An entry still building or held back by allowSceneActivation also holds up those queued
    // behind it.
    break;  // one load at a time
  }
  return ok;
}

bool SceneManager::LoadImmediately(int buildIndex) {
  EnsureBuildList();
  Pending p;
  p.buildIndex = buildIndex;
  return Activate(p);
}

const std::string& SceneManager::lastError() {
  return S().lastError;
}

void SceneManager::Reset() {
  // The build list and aliases are kept.
  S().pending.clear();
  S().active = {};
  S().lastError.clear();
}

}  // namespace engine
