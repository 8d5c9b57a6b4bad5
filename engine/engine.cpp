#include "engine/engine.h"
#include "engine/service_poll.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_manager.h"
#include "engine/time.h"

namespace engine {

Engine& Engine::Get() {
  static Engine engine;
  return engine;
}

namespace {
// Game code must never take the loop down: a throwing callback is logged and the frame goes on.
template <class F>
void Guarded(Component* c, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogException(std::string(what) + " of " + std::string(c->typeName()) + " on '" +
                 c->gameObject()->name + "': " + e.what());
  }
}
// Clocks are summed in double and handed out as float: a float sum of 1/60 s frames is a frame
// late after one second and several after minutes.
struct Clocks {
  double scaled = 0, unscaled = 0, fixed = 0, real = 0;
};
Clocks g_clocks;
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
// Picks up values set from outside (Time::Reset, a test moving time).
void SyncClocks() {
  if (float(g_clocks.scaled) != Time::time) g_clocks.scaled = Time::time;
  if (float(g_clocks.unscaled) != Time::unscaledTime) g_clocks.unscaled = Time::unscaledTime;
  if (float(g_clocks.fixed) != Time::fixedTime) g_clocks.fixed = Time::fixedTime;
  if (float(g_clocks.real) != Time::realtimeSinceStartup)
    g_clocks.real = Time::realtimeSinceStartup;
}
}  // namespace

void Engine::Reset() {
  GameObject::HierarchyChanged();
  stepWarned_ = false;
  lastScale_ = 1.0f;
  auto teardownAll = [this](std::vector<std::unique_ptr<GameObject>>& list) {
    for (auto& r : list) Teardown(r.get());
    list.clear();
  };
  teardownAll(sceneRoots_);
  teardownAll(survivors_);
  for (int p = 0; p < 3; ++p) {
    updaters_[p].clear();
    updaterHoles_[p] = 0;
  }
  startQueue_.clear();
  destroyQueue_.clear();
  delayedDestroy_.clear();
  invokes_.Clear();
  routines_.Clear();
  Time::Reset();
  g_clocks = {};
  Input::Reset();
  SceneManager::Reset();
  for (auto& h : hooks.reset) h();
}

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  return Adopt(std::make_unique<GameObject>(std::move(name)), parent);
}

GameObject* Engine::Adopt(std::unique_ptr<GameObject> root, GameObject* parent) {
  GameObject* raw = root.get();
  GameObject::HierarchyChanged();
  raw->parent_ = parent;
  raw->transform.MarkStale();
  if (parent) {
    parent->children_.push_back(std::move(root));
  } else {
    sceneRoots_.push_back(std::move(root));
  }
  if (!parent || parent->inWorld_) {
    MarkInWorld(raw, true);
    RefreshSubtree(raw);
  }
  return raw;
}

void Engine::MarkInWorld(GameObject* g, bool in) {
  g->inWorld_ = in;
  for (auto& c : g->components_) c->owner_ = g;
  for (auto& ch : g->children_) MarkInWorld(ch.get(), in);
}

void Engine::DetachRoot(GameObject* g, std::unique_ptr<GameObject>& out) {
  for (auto* list : {&sceneRoots_, &survivors_})
    for (auto it = list->begin(); it != list->end(); ++it)
      if (it->get() == g) {
        out = std::move(*it);
        list->erase(it);
        return;
      }
}

void Engine::AttachRoot(std::unique_ptr<GameObject> g) {
  (g->survives_ ? survivors_ : sceneRoots_).push_back(std::move(g));
}

// --- lifecycle ---

void Engine::Refresh(Component* c) {
  GameObject* g = c->owner_;
  bool active = g->inWorld_ && !c->doomed_ && g->activeInHierarchy();
  if (active && !c->awoken_) {
    c->awoken_ = true;
    Guarded(c, "Awake", [&] { c->Awake(); });
    active = g->inWorld_ && !c->doomed_ && g->activeInHierarchy();
  }
  bool want = active && c->enabled_;
  if (want && !c->live_) {
    c->live_ = true;
    AddUpdater(c);
    Guarded(c, "OnEnable", [&] { c->OnEnable(); });
    if (c->live_ && !c->started_ && !c->startQueued_) {
      c->startQueued_ = true;
      startQueue_.push_back(Ref<Component>(c));
    }
  } else if (!want && c->live_) {
    c->live_ = false;
    RemoveUpdater(c);
    Guarded(c, "OnDisable", [&] { c->OnDisable(); });
  }
}

void Engine::RefreshSubtree(GameObject* g) {
  bool active = g->activeInHierarchy();
  if (!active) routines_.StopForObject(g->id());
  // Indices, not iterators: callbacks may add components while we walk.
  for (size_t i = 0; i < g->components_.size(); ++i) Refresh(g->components_[i].get());
  // The children as they were, by id: a callback may move one to another parent or destroy it,
  // which shifts the list under an index and would skip its next sibling. One moved away was
  // refreshed by the move itself; one added meanwhile was refreshed when it was added.
  size_t base = walk_.size();
  for (auto& ch : g->children_) walk_.push_back(ch->id());
  size_t end = walk_.size();
  for (size_t i = base; i < end; ++i) {
    auto* ch = static_cast<GameObject*>(Object::Resolve(walk_[i]));
    if (ch && ch->parent_ == g) RefreshSubtree(ch);
  }
  walk_.resize(base);
}

void Engine::OnActiveChanged(GameObject* g) {
  RefreshSubtree(g);
}
void Engine::OnEnabledChanged(Component* c) {
  Refresh(c);
}
void Engine::OnComponentAdded(Component* c) {
  Refresh(c);
}

void Engine::AddUpdater(Component* c) {
  unsigned passes = c->type_ ? c->type_->framePasses : kAllFramePasses;
  for (int p = 0; p < 3; ++p) {
    if (!(passes & (1u << p))) continue;
    c->updateIndex_[p] = int(updaters_[p].size());
    updaters_[p].push_back(c);
  }
}

void Engine::RemoveUpdater(Component* c) {
  for (int p = 0; p < 3; ++p) {
    int i = c->updateIndex_[p];
    if (i >= 0 && size_t(i) < updaters_[p].size() && updaters_[p][size_t(i)] == c) {
      updaters_[p][size_t(i)] = nullptr;
      ++updaterHoles_[p];
    }
    c->updateIndex_[p] = -1;
  }
}

void Engine::RunStarts() {
  // Starts queued by other starts run in the same pass, still before any first update.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (!c) continue;
    c->startQueued_ = false;
    if (!c->live_ || c->started_) continue;
    c->started_ = true;
    Guarded(c, "Start", [&] { c->Start(); });
  }
  startQueue_.clear();
}

// The try block sits outside the loop so the happy path is a bare virtual call per behaviour; a
// throw is logged and the pass goes on with the next one.
template <void (Component::*Callback)()>
void Engine::RunPass(int pass, const char* what) {
  std::vector<Component*>& list = updaters_[pass];
  size_t n = list.size();  // those enabled during this pass wait for their Start
  size_t i = 0;
  while (i < n) {
    try {
      for (; i < n; ++i) {
        Component* c = list[i];
        if (c && c->started_) (c->*Callback)();
      }
    } catch (const std::exception& e) {
      Component* c = list[i];
      LogException(std::string(what) +
                   (c ? " of " + std::string(c->typeName()) + " on '" + c->gameObject()->name + "'"
                      : std::string()) +
                   ": " + e.what());
      ++i;
    }
  }
}

void Engine::RunFixedSteps() {
  float frameDelta = Time::deltaTime;
  const double step = Time::fixedDeltaTime;
  if (!(step > 0)) {
    // A zero or negative step would never catch up with the clock.
    if (!stepWarned_) LogWarning("fixed step of " + Num(step) + " s: no fixed steps run");
    stepWarned_ = true;
    g_clocks.fixed = g_clocks.scaled;
    Time::fixedTime = float(g_clocks.fixed);
    return;
  }
  int steps = 0;
  while (g_clocks.fixed + step <= g_clocks.scaled + 1e-7) {
    if (steps == Time::maximumFixedStepsPerFrame) {
      // Catch up no further: drop the backlog, keeping the clocks on the step grid.
      double behind = std::floor((g_clocks.scaled + 1e-7 - g_clocks.fixed) / step);
      g_clocks.fixed += behind * step;
      Time::fixedTime = float(g_clocks.fixed);
      if (!stepWarned_)
        LogWarning("frame needed more than " + std::to_string(Time::maximumFixedStepsPerFrame) +
                   " fixed steps; dropped " + std::to_string(static_cast<long long>(behind)) +
                   " (" + Num(behind * step) + " s of game time)");
      stepWarned_ = true;
      break;
    }
    ++steps;
    g_clocks.fixed += Time::fixedDeltaTime;
    Time::fixedTime = float(g_clocks.fixed);
    Time::deltaTime = Time::fixedDeltaTime;
    RunPass<&Component::FixedUpdate>(0, "FixedUpdate");
    for (auto& h : hooks.fixedStep) h(Time::fixedDeltaTime);
  }
  // Warn again only after a frame that kept up.
  if (steps < Time::maximumFixedStepsPerFrame) stepWarned_ = false;
  Time::deltaTime = frameDelta;
}

void Engine::CompactUpdaters() {
  for (int p = 0; p < 3; ++p) {
    if (updaterHoles_[p] == 0) continue;
    auto& list = updaters_[p];
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r)
      if (list[r]) {
        list[r]->updateIndex_[p] = int(w);
        list[w++] = list[r];
      }
    list.resize(w);
    updaterHoles_[p] = 0;
  }
}

void Engine::Tick(float unscaled) {
  if (!(unscaled >= 0)) unscaled = 0;  // NaN too
  if (unscaled > Time::maximumDeltaTime) unscaled = Time::maximumDeltaTime;
  // A negative scale reads as 0 (paused); one that is not a number or is huge is refused.
  if (!(Time::timeScale <= Time::kMaxTimeScale)) {
    LogWarning("time scale " + Num(Time::timeScale) +
               " refused: it must be a number in 0..100; keeping " + Num(lastScale_));
    Time::timeScale = lastScale_;
  }
  lastScale_ = Time::timeScale;
  float scale = Time::timeScale > 0 ? Time::timeScale : 0;
  SyncClocks();
  Time::realDeltaTime = unscaled;
  g_clocks.real += unscaled;
  Time::realtimeSinceStartup = float(g_clocks.real);
  if (held_) {
    HeldFrame();
    return;
  }
  Time::unscaledDeltaTime = unscaled;
  g_clocks.unscaled += unscaled;
  Time::unscaledTime = float(g_clocks.unscaled);
  Time::deltaTime = unscaled * scale;
  g_clocks.scaled += Time::deltaTime;
  Time::time = float(g_clocks.scaled);
  ++Time::frameCount;
  ticking_ = true;
  Input::BeginFrame();  // presses fed since the last frame read as "down" in this one

  PollServices();   // answers of the platform services (HTTP, ad networks, toasts)
  RunStarts();      // 1
  RunFixedSteps();  // 2
  CompactUpdaters();
  RunPass<&Component::Update>(1, "Update");          // 3
  invokes_.RunDue(Time::time);                       // 4
  routines_.ResumeFrameWaits();                      // 5
  RunPass<&Component::LateUpdate>(2, "LateUpdate");  // 6
  if (hooks.render) hooks.render();                  // 7
  routines_.ResumeEndOfFrame();                      // 8
  RunDestruction();                                  // 9
  CompactUpdaters();
  for (auto& h : hooks.frameEnd) h();
  ticking_ = false;
  SceneManager::ProcessPendingLoads();  // 10
}

// The game stands still: its clocks, starts, steps, updates, delayed calls and routines wait.
// What the platform does goes on: the services answer (an ad closes), the frame is drawn.
void Engine::HeldFrame() {
  Time::unscaledDeltaTime = 0;
  Time::deltaTime = 0;
  ticking_ = true;
  Input::BeginFrame();
  PollServices();
  if (hooks.render) hooks.render();
  RunDestruction();
  CompactUpdaters();
  for (auto& h : hooks.frameEnd) h();
  ticking_ = false;
  SceneManager::ProcessPendingLoads();
}

void Engine::SendApplicationMessage(void (Component::*message)(bool), bool value) {
  // Gathered first: a component may activate, add or destroy others when it hears the message.
  std::vector<Ref<Component>> live;
  VisitObjects([&](GameObject& g) {
    if (!g.activeInHierarchy()) return;
    for (auto& c : g.components())
      if (c->live_) live.emplace_back(c.get());
  });
  for (auto& ref : live) {
    Component* c = ref.get();
    if (c && c->live_) Guarded(c, "an application message", [&] { (c->*message)(value); });
  }
}

// --- destruction ---

void Engine::Destroy(GameObject* g, float delay) {
  if (!g) return;
  if (delay > 0) {
    delayedDestroy_.push_back({Time::time + delay, g->id()});
    return;
  }
  if (g->doomed_) return;
  g->doomed_ = true;
  destroyQueue_.push_back(g->id());
}

void Engine::Destroy(Component* c, float delay) {
  if (!c) return;
  if (delay > 0) {
    delayedDestroy_.push_back({Time::time + delay, c->id()});
    return;
  }
  if (c->doomed_) return;
  c->doomed_ = true;
  destroyQueue_.push_back(c->id());
}

void Engine::TeardownComponent(Component* c) {
  if (c->live_) {
    c->live_ = false;
    RemoveUpdater(c);
    Guarded(c, "OnDisable", [&] { c->OnDisable(); });
  }
  routines_.StopForComponent(c);
  invokes_.Cancel(c);
  if (c->awoken_) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
  c->awoken_ = false;
}

void Engine::Teardown(GameObject* g) {
  g->doomed_ = true;
  routines_.StopForObject(g->id());
  for (size_t i = 0; i < g->components_.size(); ++i) TeardownComponent(g->components_[i].get());
  // As in RefreshSubtree: OnDisable and OnDestroy may move children away.
  size_t base = walk_.size();
  for (auto& ch : g->children_) walk_.push_back(ch->id());
  size_t end = walk_.size();
  for (size_t i = base; i < end; ++i) {
    auto* ch = static_cast<GameObject*>(Object::Resolve(walk_[i]));
    if (ch && ch->parent_ == g) Teardown(ch);
  }
  walk_.resize(base);
}

void Engine::RunDestruction() {
  if (!delayedDestroy_.empty()) {
    std::vector<Delayed> due;
    auto it =
        std::stable_partition(delayedDestroy_.begin(), delayedDestroy_.end(),
                              [](const Delayed& d) { return !Time::Reached(Time::time, d.due); });
    due.assign(it, delayedDestroy_.end());
    delayedDestroy_.erase(it, delayedDestroy_.end());
    for (auto& d : due) {
      Object* o = Object::Resolve(d.target);
      if (auto* g = dynamic_cast<GameObject*>(o))
        Destroy(g);
      else if (auto* c = dynamic_cast<Component*>(o))
        Destroy(c);
    }
  }
  // OnDestroy may destroy more; keep going until the queue is empty.
  if (!destroyQueue_.empty()) GameObject::HierarchyChanged();
  while (!destroyQueue_.empty()) {
    std::vector<ObjectId> batch;
    batch.swap(destroyQueue_);
    for (ObjectId id : batch) {
      Object* o = Object::Resolve(id);
      if (auto* g = dynamic_cast<GameObject*>(o)) {
        Teardown(g);
        std::unique_ptr<GameObject> owned;
        if (GameObject* p = g->parent_) {
          auto& list = p->children_;
          for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == g) {
              owned = std::move(*it);
              list.erase(it);
              break;
            }
        } else {
          DetachRoot(g, owned);
        }
        owned.reset();
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        TeardownComponent(c);
        auto& list = c->owner_->components_;
        for (auto it = list.begin(); it != list.end(); ++it)
          if (it->get() == c) {
            list.erase(it);
            break;
          }
      }
    }
  }
}

void Engine::DontDestroyOnLoad(GameObject* g) {
  if (!g) return;
  GameObject* root = g;
  while (root->parent_) root = root->parent_;
  if (root->survives_) return;
  std::unique_ptr<GameObject> owned;
  DetachRoot(root, owned);
  if (!owned) return;
  root->survives_ = true;
  survivors_.push_back(std::move(owned));
}

void Engine::SwitchScene(std::vector<std::unique_ptr<GameObject>> roots) {
  GameObject::HierarchyChanged();
  for (auto& h : hooks.sceneSwitch) h();
  std::vector<std::unique_ptr<GameObject>> old;
  old.swap(sceneRoots_);
  for (auto& r : old) Teardown(r.get());
  old.clear();
  CompactUpdaters();
  for (auto& r : roots) {
    r->parent_ = nullptr;
    r->transform.MarkStale();
    MarkInWorld(r.get(), true);
    sceneRoots_.push_back(std::move(r));
  }
  // Every active object is created and enabled in hierarchy order before anything starts.
  // Walk a snapshot by id: a root may move to the survivors (or be destroyed) while we walk.
  std::vector<ObjectId> order;
  for (auto& r : sceneRoots_) order.push_back(r->id());
  for (ObjectId id : order)
    if (auto* g = static_cast<GameObject*>(Object::Resolve(id))) RefreshSubtree(g);
}

// --- finding ---

void Engine::VisitObjects(const std::function<void(GameObject&)>& fn) const {
  std::function<void(GameObject&)> walk = [&](GameObject& g) {
    if (g.doomed_) return;
    fn(g);
    for (size_t i = 0; i < g.children_.size(); ++i) walk(*g.children_[i]);
  };
  for (size_t i = 0; i < sceneRoots_.size(); ++i) walk(*sceneRoots_[i]);
  for (size_t i = 0; i < survivors_.size(); ++i) walk(*survivors_[i]);
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  VisitObjects([&](GameObject& g) {
    if (!found && g.tag == tag && g.activeInHierarchy()) found = &g;
  });
  return found;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  VisitObjects([&](GameObject& g) {
    if (g.tag == tag && g.activeInHierarchy()) out.push_back(&g);
  });
  return out;
}

GameObject* Engine::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  if (path.front() == '/' || path.find('/') != std::string_view::npos) {
    if (path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view root = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
    for (auto* list : {&sceneRoots_, &survivors_})
      for (auto& r : *list)
        if (r->name == root && !r->doomed_) {
          if (Transform* t = r->transform.Find(rest)) return t->gameObject();
        }
    return nullptr;
  }
  GameObject* found = nullptr;
  VisitObjects([&](GameObject& g) {
    if (!found && g.name == path && g.activeInHierarchy()) found = &g;
  });
  return found;
}

}  // namespace engine
