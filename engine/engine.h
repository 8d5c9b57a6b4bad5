#pragma once
// The engine: owns the scene's objects and runs the frame loop in the documented order:
//  1 starts due; 2 fixed steps (FixedUpdate, physics, reports); 3 Update; 4 delayed calls;
//  5 routines waiting for a frame, seconds, loads or routines; 6 LateUpdate; 7 render;
//  8 end-of-frame routines; 9 destruction, then frame-end actions (the audio update);
//  10 scene switch. While the application is held (Application::SetHeld) a frame runs only the
//  service poll, the render, destruction, the frame-end actions and the scene switch.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/invoke.h"
#include "engine/routine.h"

namespace engine {

class Engine {
 public:
  static Engine& Get();

  // Destroys every object (surviving ones too), resets time, input and queues, then runs every
  // registered reset action (physics world, audio, prefab cache...).
  void Reset();

  // A new live, active root object (or child of `parent`) in the current scene.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Installs a tree built outside the world as a scene root and runs its creation callbacks.
  GameObject* Adopt(std::unique_ptr<GameObject> root, GameObject* parent = nullptr);

  void Destroy(GameObject* object, float delay = 0);
  void Destroy(Component* component, float delay = 0);
  void DontDestroyOnLoad(GameObject* object);

  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  // "/A/B" from a root; a bare name searches every active object.
  GameObject* Find(std::string_view path) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    VisitObjects([&](GameObject& g) {
      if (found || (!includeInactive && !g.activeInHierarchy())) return;
      for (T* t : g.GetComponents<T>())
        if (includeInactive || t->enabled()) {
          found = t;
          return;
        }
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitObjects([&](GameObject& g) {
      if (!includeInactive && !g.activeInHierarchy()) return;
      for (T* t : g.GetComponents<T>())
        if (includeInactive || t->enabled()) out.push_back(t);
    });
    return out;
  }
  // Scene roots first, then surviving roots, each depth first.
  void VisitObjects(const std::function<void(GameObject&)>& fn) const;

  const std::vector<std::unique_ptr<GameObject>>& sceneRoots() const { return sceneRoots_; }
  const std::vector<std::unique_ptr<GameObject>>& survivingRoots() const { return survivors_; }

  // One frame of `unscaledSeconds` (clamped to Time::maximumDeltaTime); while the application is
  // held only real time passes.
  void Tick(float unscaledSeconds);

  // Set by the platform layer (Application::SetHeld, which keeps the reasons): frames run held.
  void SetHeld(bool held) { held_ = held; }
  bool held() const { return held_; }

  // Calls `message` on every live component (enabled, on an active object), in hierarchy order.
  void SendApplicationMessage(void (Component::*message)(bool), bool value);

  InvokeQueue& invokes() { return invokes_; }
  RoutineScheduler& routines() { return routines_; }

  // Subsystems ride on the frame loop through these: each registers its own actions when the
  // program starts, so the loop knows none of them.
  struct Hooks {
    std::vector<std::function<void(float)>> fixedStep;  // step 2, after FixedUpdate
    std::function<void()> render;                       // step 7, the desktop player's
    std::vector<std::function<void()>> frameEnd;        // step 9, after destruction
    std::vector<std::function<void()>> sceneSwitch;     // step 10, before the new roots go in
    std::vector<std::function<void()>> reset;           // after Reset tore every object down
  };
  Hooks hooks;

  // Replaces the scene (used by SceneManager): tears down non-surviving roots, installs new ones.
  void SwitchScene(std::vector<std::unique_ptr<GameObject>> roots);

  // --- called by GameObject and Component ---
  void OnActiveChanged(GameObject* object);
  void OnEnabledChanged(Component* component);
  void OnComponentAdded(Component* component);
  bool ticking() const { return ticking_; }
  void DetachRoot(GameObject* g, std::unique_ptr<GameObject>& out);
  void AttachRoot(std::unique_ptr<GameObject> g);

 private:
  Engine() = default;
  void Refresh(Component* c);
  void RefreshSubtree(GameObject* g);
  void RunStarts();
  void RunFixedSteps();
  template <void (Component::*Callback)()>
  void RunPass(int pass, const char* what);
  void RunDestruction();
  void HeldFrame();
  void Teardown(GameObject* g);
  void TeardownComponent(Component* c);
  void MarkInWorld(GameObject* g, bool in);
  void CompactUpdaters();
  void AddUpdater(Component* c);
  void RemoveUpdater(Component* c);

  std::vector<std::unique_ptr<GameObject>> sceneRoots_;
  std::vector<std::unique_ptr<GameObject>> survivors_;
  // Live components per frame pass (FixedUpdate, Update, LateUpdate), each holding only the
  // types that override that callback; removal leaves a hole until the next compaction.
  std::vector<Component*> updaters_[3];
  int updaterHoles_[3] = {};
  std::vector<Ref<Component>> startQueue_;
  std::vector<ObjectId> destroyQueue_;
  struct Delayed {
    float due;
    ObjectId target;
  };
  std::vector<Delayed> delayedDestroy_;
  InvokeQueue invokes_;
  RoutineScheduler routines_;
  std::vector<ObjectId> walk_;  // children snapshots of the walks in progress, nested
  bool ticking_ = false;
  bool held_ = false;
  bool stepWarned_ = false;  // a dropped backlog was logged; again after a frame that kept up
  float lastScale_ = 1.0f;   // the last time scale that passed the check
};

// A clean engine: what every test fixture starts from and the program ends with.
inline void ResetAll() {
  Engine::Get().Reset();
}

// Shorthands for game code.
inline void Destroy(GameObject* g, float delay = 0) {
  Engine::Get().Destroy(g, delay);
}
inline void Destroy(Component* c, float delay = 0) {
  Engine::Get().Destroy(c, delay);
}
inline void DontDestroyOnLoad(GameObject* g) {
  Engine::Get().DontDestroyOnLoad(g);
}
inline GameObject* FindWithTag(std::string_view tag) {
  return Engine::Get().FindWithTag(tag);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Get().FindObjectOfType<T>(includeInactive);
}

}  // namespace engine
