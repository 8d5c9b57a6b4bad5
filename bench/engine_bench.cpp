// Engine core figures: per-frame dispatch against a plain virtual loop, scene load of a generated
// scene, delayed calls, and cached world poses against walking the parent chain. Ends with
// `name: value unit` lines.
//
// Dispatch is measured two ways on the same 10,000 objects, interleaved round by round: behaviours
// overriding only Update (a tick minus an empty engine's tick, against one plain loop of virtual
// Update calls), and behaviours overriding all three (a tick against plain FixedUpdate, Update
// and LateUpdate loops, the fixed one on 5 frames of 6 as at 60 Hz). Medians of 15 rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_file.h"
#include "engine/time.h"

namespace bench_engine {
using namespace engine;

using Clock = std::chrono::steady_clock;

double NowNs() {
  return double(
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
          .count());
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A behaviour that only updates, like most game scripts.
class Mover : public Component {
 public:
  float x = 0;
  void Update() override { x += Time::deltaTime; }
};
HAULER_COMPONENT(Mover) {}

// One that takes part in every pass.
class Busy : public Component {
 public:
  float x = 0;
  void FixedUpdate() override { x += 1; }
  void Update() override { x += Time::deltaTime; }
  void LateUpdate() override { x += 2; }
};
HAULER_COMPONENT(Busy) {}

// Scene load: three component types with the kinds of fields game components have.
class Body : public Component {
 public:
  float speed = 0;
  Vec3 offset;
  std::string label;
};
class Link : public Component {
 public:
  int count = 0;
  bool flag = false;
  GameObjectRef target;
};
class Paint : public Component {
 public:
  Color tint;
  std::vector<GameObjectRef> peers;
};
HAULER_COMPONENT(Body) {
  t.Field("speed", &Body::speed).Field("offset", &Body::offset).Field("label", &Body::label);
}
HAULER_COMPONENT(Link) {
  t.Field("count", &Link::count).Field("flag", &Link::flag).Field("target", &Link::target);
}
HAULER_COMPONENT(Paint) {
  t.Field("tint", &Paint::tint).Field("peers", &Paint::peers);
}

// Delayed calls land here.
int g_hits = 0;
class Target : public Component {
 public:
  void Hit() { ++g_hits; }
};
HAULER_COMPONENT(Target) {
  t.Op("Hit", &Target::Hit);
}

// --- 1. per-frame dispatch ---

struct Dispatch {
  double engineNs, emptyNs, plainNs, plainThreeNs, compactNs, compactThreeNs;
};

template <class B>
Dispatch MeasureDispatch(int count) {
  Engine::Get().Reset();
  std::vector<Component*> objects;
  objects.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    std::string name = "M";
    name += std::to_string(i);
    objects.push_back(Engine::Get().CreateObject(name)->AddComponent<B>());
  }
  const float dt = 1.0f / 60.0f;
  for (int i = 0; i < 10; ++i) Engine::Get().Tick(dt);  // starts done, caches warm
  // The baseline: as many objects of the same type and size side by side in one array, called
  // through the base class as the engine does.
  std::vector<B> compactObjects(static_cast<size_t>(count));
  std::vector<Component*> compact;
  for (B& b : compactObjects) compact.push_back(&b);

  const int ticks = 300;
  std::vector<double> engine, plain, three, bare, bareThree;
  for (int round = 0; round < 15; ++round) {
    double c0 = NowNs();
    for (int i = 0; i < ticks; ++i)
      for (Component* c : compact) c->Update();
    bare.push_back((NowNs() - c0) / ticks);
    c0 = NowNs();
    for (int i = 0; i < ticks; ++i) {
      if (i % 6 != 5)
        for (Component* c : compact) c->FixedUpdate();
      for (Component* c : compact) c->Update();
      for (Component* c : compact) c->LateUpdate();
    }
    bareThree.push_back((NowNs() - c0) / ticks);
    double t0 = NowNs();
    for (int i = 0; i < ticks; ++i) Engine::Get().Tick(dt);
    double t1 = NowNs();
    for (int i = 0; i < ticks; ++i)
      for (Component* c : objects) c->Update();
    double t2 = NowNs();
    // What a frame of three passes costs when written by hand: fixed steps come 50 times in 60.
    for (int i = 0; i < ticks; ++i) {
      if (i % 6 != 5)
        for (Component* c : objects) c->FixedUpdate();
      for (Component* c : objects) c->Update();
      for (Component* c : objects) c->LateUpdate();
    }
    double t3 = NowNs();
    engine.push_back((t1 - t0) / ticks);
    plain.push_back((t2 - t1) / ticks);
    three.push_back((t3 - t2) / ticks);
  }
  Engine::Get().Reset();
  std::vector<double> empty;
  for (int round = 0; round < 15; ++round) {
    double t0 = NowNs();
    for (int i = 0; i < ticks; ++i) Engine::Get().Tick(dt);
    empty.push_back((NowNs() - t0) / ticks);
  }
  // Keep the plain loops' work observable.
  static volatile float sink = 0;
  for (Component* c : objects) sink = sink + static_cast<B*>(c)->x;
  for (Component* c : compact) sink = sink + static_cast<B*>(c)->x;
  return {Median(engine), Median(empty), Median(plain),
          Median(three),  Median(bare),  Median(bareThree)};
}

// --- 2. scene load ---

std::string GenerateScene(int roots, int childrenPerRoot) {
  std::string s = "{ \"objects\": [\n";
  int n = 0;
  char buf[1024];
  // One object with its three components; children, if any, follow before the closing brace.
  auto object = [&](const char* name, const char* path, bool root) {
    std::snprintf(buf, sizeof buf,
                  "{ \"name\": \"%s\", \"position\": [%d, 0, %d], \"rotation\": [0, %d, 0],\n"
                  "  \"components\": [\n"
                  "    { \"type\": \"Body\", \"speed\": %.1f, \"offset\": [0, 1, 2], \"label\": "
                  "\"body %d\" },\n"
                  "    { \"type\": \"Link\", \"count\": %d, \"flag\": true, \"target\": \"%s\" },\n"
                  "    { \"type\": \"Paint\", \"tint\": \"#336699\", \"peers\": [\"%s\", "
                  "\"/R0\"] } ]",
                  name, n % 17, n % 5, n % 360, n * 0.5, n, n, root ? "." : "..", path);
    ++n;
    s += buf;
  };
  char name[32], path[64];
  for (int r = 0; r < roots; ++r) {
    std::snprintf(name, sizeof name, "R%d", r);
    std::snprintf(path, sizeof path, "/R%d", r);
    object(name, path, true);
    s += ",\n  \"children\": [\n";
    for (int c = 0; c < childrenPerRoot; ++c) {
      char kid[32], kidPath[64];
      std::snprintf(kid, sizeof kid, "C%d", c);
      std::snprintf(kidPath, sizeof kidPath, "/R%d/C%d", r, c);
      object(kid, kidPath, false);
      s += c + 1 < childrenPerRoot ? " },\n" : " }\n";
    }
    s += "  ] }";
    s += r + 1 < roots ? ",\n" : "\n";
  }
  return s + "] }\n";
}

struct SceneLoad {
  double parseMs, buildMs, totalMs;
  int objects;
};

// Freed small blocks are merged only at the next large request: one is made at the end of each
// timed part, so each pays for handing back its own memory and none for the other's.
void SettleHeap() {
  static void* volatile block;
  block = std::malloc(64 * 1024);
  std::free(block);
}

// The raw parse and the load take turns, each from the same start: the last scene torn down and
// the heap settled, outside the timing.
SceneLoad MeasureSceneLoad() {
  const std::string text = GenerateScene(200, 9);  // 2,000 objects, 3 components each
  std::vector<double> parse, build, total, tp;
  int objects = 0;
  for (int round = 0; round < 30; ++round) {
    Engine::Get().Reset();
    SettleHeap();
    if (round % 2 == 0) {
      double t0 = NowNs();
      {
        auto j = nlohmann::json::parse(text, nullptr, true, true);
        tp.push_back((NowNs() - t0) / 1e6);
      }
      SettleHeap();
      parse.push_back((NowNs() - t0) / 1e6);  // parse and free the JSON
      continue;
    }
    double t1 = NowNs();
    SceneBuild b = SceneBuilder::FromText(text, "generated.json");
    double t2 = NowNs();
    if (!b.ok()) {
      std::fprintf(stderr, "generated scene refused: %s\n", b.error.c_str());
      std::exit(1);
    }
    Engine::Get().SwitchScene(std::move(b.roots));
    SettleHeap();
    double t3 = NowNs();
    objects = 0;
    Engine::Get().VisitObjects([&](GameObject&) { ++objects; });
    build.push_back((t2 - t1) / 1e6);
    total.push_back((t3 - t1) / 1e6);
  }
  Engine::Get().Reset();
  std::printf("scene load: JSON parse without freeing it %.2f ms\n", Median(tp));
  return {Median(parse), Median(build), Median(total), objects};
}

// --- 4. world poses ---

// What a world read cost before poses were cached: the chain walked up from the local values.
Vec3 ChainPosition(const Transform& t) {
  Vec3 p = t.localPosition();
  for (const Transform* g = t.parent(); g; g = g->parent())
    p = g->localPosition() + g->localRotation() * Scale(g->localScale(), p);
  return p;
}
Quat ChainRotation(const Transform& t) {
  Quat q = t.localRotation();
  for (const Transform* g = t.parent(); g; g = g->parent()) q = g->localRotation() * q;
  return q;
}

struct Poses {
  double cachedNs, chainNs;
};

// 500 vehicles of one body and four parts below it, two levels deep (wheels on axles, a deck and
// its load); each frame every body moves and every object's world pose is read three times (the
// physics sync, the game, the renderer). Per object and frame, medians of 15 rounds.
Poses MeasurePoses() {
  Engine::Get().Reset();
  std::vector<Transform*> bodies, all;
  for (int v = 0; v < 500; ++v) {
    GameObject* body = Engine::Get().CreateObject("Body");
    bodies.push_back(&body->transform);
    all.push_back(&body->transform);
    for (int a = 0; a < 2; ++a) {
      GameObject* axle = Engine::Get().CreateObject("Axle", body);
      axle->transform.SetLocalPosition({0, 0.4f, a ? 1.5f : -1.5f});
      all.push_back(&axle->transform);
      GameObject* wheel = Engine::Get().CreateObject("Wheel", axle);
      wheel->transform.SetLocalPosition({0.9f, 0, 0});
      wheel->transform.SetLocalEulerAngles({0, 0, 90});
      all.push_back(&wheel->transform);
    }
  }
  const int frames = 60, reads = 3;
  static volatile float sink = 0;
  std::vector<double> cached, chain;
  for (int round = 0; round < 15; ++round) {
    double t0 = NowNs();
    for (int f = 0; f < frames; ++f) {
      for (Transform* b : bodies) b->Translate({0, 0, 0.01f});
      for (int r = 0; r < reads; ++r)
        for (Transform* t : all) sink = sink + t->position().x + t->rotation().w;
    }
    double t1 = NowNs();
    for (int f = 0; f < frames; ++f) {
      for (Transform* b : bodies) b->Translate({0, 0, 0.01f});
      for (int r = 0; r < reads; ++r)
        for (Transform* t : all) sink = sink + ChainPosition(*t).x + ChainRotation(*t).w;
    }
    double t2 = NowNs();
    const double per = double(frames) * double(all.size());
    cached.push_back((t1 - t0) / per);
    chain.push_back((t2 - t1) / per);
  }
  Engine::Get().Reset();
  return {Median(cached), Median(chain)};
}

// --- 3. delayed calls ---

struct Invokes {
  double scheduleNs, fireNs, totalNs;
};

Invokes MeasureInvokes(int calls) {
  const int targets = 1000;
  const float dt = 1.0f / 60.0f;
  const int frames = 62;
  std::vector<double> sched, fire, total;
  for (int round = 0; round < 7; ++round) {
    Engine::Get().Reset();
    std::vector<Target*> ts;
    for (int i = 0; i < targets; ++i)
      ts.push_back(Engine::Get().CreateObject("T")->AddComponent<Target>());
    Engine::Get().Tick(dt);
    // The same frames without calls, to take the frame loop's own cost out.
    double b0 = NowNs();
    for (int f = 0; f < frames; ++f) Engine::Get().Tick(dt);
    double baseline = NowNs() - b0;

    g_hits = 0;
    double t0 = NowNs();
    for (int i = 0; i < calls; ++i)
      ts[size_t(i % targets)]->Invoke("Hit", float(i % 1000) * 0.001f);
    double t1 = NowNs();
    for (int f = 0; f < frames; ++f) Engine::Get().Tick(dt);
    double t2 = NowNs();
    if (g_hits != calls) {
      std::fprintf(stderr, "only %d of %d delayed calls fired\n", g_hits, calls);
      std::exit(1);
    }
    sched.push_back((t1 - t0) / calls);
    fire.push_back((t2 - t1 - baseline) / calls);
    total.push_back((t2 - t0 - baseline) / calls);
  }
  Engine::Get().Reset();
  return {Median(sched), Median(fire), Median(total)};
}

}  // namespace bench_engine

// With arguments ("dispatch", "scene", "invoke", "poses") only those parts run, for profiling one.
int main(int argc, char** argv) {
  using namespace bench_engine;
  engine::SetLogPrinting(false);
  auto want = [&](const char* part) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i)
      if (std::string(argv[i]) == part) return true;
    return false;
  };
  const int behaviours = 10000;
  std::vector<std::string> figures;
  auto figure = [&](const char* name, double value, const char* unit) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s: %.2f %s", name, value, unit);
    figures.push_back(buf);
  };
  if (want("dispatch")) {
    Dispatch d = MeasureDispatch<Mover>(behaviours);
    Dispatch all = MeasureDispatch<Busy>(behaviours);
    std::printf(
        "dispatch, Update only: engine tick %.0f ns, empty tick %.0f ns, plain Update loop %.0f ns "
        "(10,000 behaviours)\n",
        d.engineNs, d.emptyNs, d.plainNs);
    std::printf(
        "dispatch, all three callbacks: engine tick %.0f ns, plain Fixed+Update+Late loops %.0f ns "
        "(fixed steps on 5 frames of 6, as at 60 Hz)\n",
        all.engineNs, all.plainThreeNs);
    double perEngine = (d.engineNs - d.emptyNs) / behaviours;
    double perPlain = d.plainNs / behaviours;
    figure("dispatch_engine_per_behaviour", perEngine, "ns");
    figure("dispatch_plain_per_behaviour", perPlain, "ns");
    figure("dispatch_ratio_engine_to_plain", perEngine / perPlain, "x");
    double perCompact = d.compactNs / behaviours;
    std::printf(
        "dispatch, Update only: bare virtual loop over 10,000 objects in one array %.0f ns\n",
        d.compactNs);
    figure("dispatch_compact_baseline_per_behaviour", perCompact, "ns");
    figure("dispatch_ratio_engine_to_compact_baseline", perEngine / perCompact, "x");
    figure("dispatch_all_callbacks_ratio_engine_to_plain",
           (all.engineNs - all.emptyNs) / all.plainThreeNs, "x");
    std::printf(
        "dispatch, all three callbacks: bare virtual loops over 10,000 objects in one array %.0f "
        "ns\n",
        all.compactThreeNs);
    figure("dispatch_all_callbacks_ratio_engine_to_compact_baseline",
           (all.engineNs - all.emptyNs) / all.compactThreeNs, "x");
  }
  if (want("scene")) {
    SceneLoad s = MeasureSceneLoad();
    std::printf(
        "scene load: %d objects, JSON parse alone %.2f ms, parse+build %.2f ms, "
        "parse+build+install "
        "%.2f ms\n",
        s.objects, s.parseMs, s.buildMs, s.totalMs);
    figure("scene_load_raw_json_parse_baseline", s.parseMs, "ms");
    figure("scene_load_2000_objects_3_components", s.totalMs, "ms");
    figure("scene_load_ratio_to_raw_parse", s.totalMs / s.parseMs, "x");
  }
  if (want("invoke")) {
    Invokes inv = MeasureInvokes(100000);
    std::printf("delayed calls: schedule %.1f ns, fire %.1f ns per call (100,000 calls)\n",
                inv.scheduleNs, inv.fireNs);
    figure("delayed_call_schedule_and_fire", inv.totalNs, "ns");
  }
  if (want("poses")) {
    Poses p = MeasurePoses();
    std::printf(
        "world poses: 2,500 objects (500 bodies, axles and wheels below), bodies moved and every "
        "pose read 3 times a frame: cached %.1f ns, walking the parent chain %.1f ns per object\n",
        p.cachedNs, p.chainNs);
    figure("world_pose_frame_cached_per_object", p.cachedNs, "ns");
    figure("world_pose_frame_chain_walk_per_object", p.chainNs, "ns");
    figure("world_pose_ratio_cached_to_chain_walk", p.cachedNs / p.chainNs, "x");
  }
  for (auto& f : figures) std::printf("%s\n", f.c_str());
  return 0;
}
