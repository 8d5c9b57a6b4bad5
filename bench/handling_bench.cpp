// How the shipped vehicles drive, measured on a flat open road: each of the nine trucks empty and
// loaded (its first cargo set on the trailer), the job car and the forklift, taken from the
// gameplay scene and the prefabs as the player gets them. Figures, per vehicle:
//   0-50 km/h time (forklift: 0-10), top speed, 50-0 km/h stopping distance (forklift: from its
//   top speed), the share of 50 km/h kept after 3 s at full lock with the throttle held, the
//   largest body roll on the way, whether it tipped, the lean in a bend tightened slowly at 40 km/h
//   and while weaving at 30 km/h as a keyboard driver does and at 40 km/h as a careful one taps
//   through an S-bend (with the share of time a wheel is in the air), and for the forklift its
//   turning circle and its speed at full lock. Then the first truck, empty and loaded, on each
//   ground surface: 0-50 km/h, 50-0 km/h and the speed kept at full lock.
// Design targets: empty truck 0-50 in 5-8 s, top 80-100 km/h, 50-0 in 15-25 m, at most 85 % of its
// speed kept through 3 s of full lock at 50; loaded truck slower and softer; cars quick and light;
// forklift 12-18 km/h, turning circle under 6 m, walking pace (>= 4 km/h) at full lock.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene_file.h"
#include "engine/time.h"
#include "packages/vehicle/CarController.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Vec3;
using nlohmann::json;
using vehicle::CarController;
using vehicle::DriveInput;

struct Vehicle {
  std::string name;
  std::string prefab;
  json overrides;
  bool forklift = false;
  float cruise = 50;      // km/h the runs start from
  mutable float top = 0;  // km/h, measured by the first run
  std::string surface{};  // the ground's surface asset; empty: plain hard ground
};

json ReadJson(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return json::parse(s.str(), nullptr, true, true);
}

// The trucks as the gameplay scene lists them, each empty and loaded; then a car and the forklift.
std::vector<Vehicle> Vehicles() {
  std::vector<Vehicle> out;
  json scene = ReadJson((engine::ContentDir() / "scenes" / "gameplay.json").string());
  for (const json& root : scene["objects"]) {
    if (root.value("name", "") != "Players") continue;
    for (const json& t : root["children"]) {
      json o = t.value("overrides", json::object());
      o["#TriggerParking"]["image"] = nullptr;  // the parking bar lives in the gameplay canvas
      out.push_back({t.value("name", "Truck"), t["prefab"], o});
      json loaded = o;
      loaded["Trailer/Cargo/Set0"]["active"] = true;
      out.push_back({t.value("name", "Truck") + "Loaded", t["prefab"], loaded});
    }
  }
  json job = {{"#Rigidbody", {{"isKinematic", false}}}, {"#CarController", {{"enabled", true}}}};
  json car = job;
  car["#TriggerParking"]["image"] = nullptr;
  out.push_back({"Car", "jobs/car", car, false, 30});
  out.push_back({"Forklift", "jobs/forklift", job, true, 10});
  return out;
}

struct Rig {
  GameObject* root = nullptr;
  CarController* car = nullptr;
};

Rig Build(const Vehicle& v) {
  Engine::Get().Reset();
  engine::Physics::Reset();
  // A road of 200 m tiles, 3 km long: room for a minute at top speed.
  json objects = json::array();
  for (int k = 0; k < 15; ++k)
    objects.push_back({{"name", "Ground" + std::to_string(k)},
                       {"layer", 9},
                       {"position", {0, -0.5, -1400 + 200 * k}},
                       {"components",
                        {{{"type", "BoxCollider"},
                          {"size", {400, 1, 200}},
                          {"surface", v.surface.empty() ? json(nullptr) : json(v.surface)}}}}});
  objects.push_back({{"prefab", v.prefab},
                     {"name", "V"},
                     {"active", true},
                     {"position", {0, 0.05, -1450}},
                     {"overrides", v.overrides}});
  json sceneText = {{"objects", objects}};
  engine::SceneBuild b = engine::SceneBuilder::FromText(sceneText.dump(), v.name);
  if (!b.ok()) {
    std::fprintf(stderr, "%s: %s\n", v.name.c_str(), b.error.c_str());
    return {};
  }
  Rig r;
  for (auto& root : b.roots) {
    GameObject* g = Engine::Get().Adopt(std::move(root));
    if (g->name == "V") r.root = g;
  }
  r.car = r.root ? r.root->GetComponent<CarController>() : nullptr;
  if (!r.car) return {};
  r.car->playerControlled = false;
  r.car->SetInput({});
  for (int i = 0; i < 90; ++i) Engine::Get().Tick(1 / 60.f);  // settle on the springs
  return r;
}

constexpr float kDt = 1 / 60.f;

void Step(Rig& r, DriveInput in) {
  r.car->SetInput(in);
  Engine::Get().Tick(kDt);
}

float Kmh(const Rig& r) {
  return r.car->forwardSpeed() * 3.6f;
}

float Roll(const Rig& r) {
  Vec3 up = r.root->transform.rotation() * Vec3::up();
  return std::acos(engine::Clamp(up.y, -1, 1)) * engine::kRad2Deg;
}

// Sideways lean of the body, degrees (not the pitch of a slope).
float Lean(const Rig& r) {
  Vec3 right = r.root->transform.rotation() * Vec3::right();
  return std::fabs(std::asin(engine::Clamp(right.y, -1, 1))) * engine::kRad2Deg;
}

// Brings the car up to `kmh` on the straight, holding it there for a second.
bool Reach(Rig& r, float kmh) {
  for (int i = 0; i < 60 * 60 && Kmh(r) < kmh; ++i) Step(r, {.throttle = 1});
  if (Kmh(r) < kmh - 1) return false;
  for (int i = 0; i < 60; ++i) {
    float e = kmh - Kmh(r);
    Step(r, {.throttle = engine::Clamp01(e * 0.3f + 0.3f), .brake = e < -1 ? 0.3f : 0.0f});
  }
  return true;
}

void Print(const std::string& vehicle, const char* figure, float value, const char* unit) {
  std::printf("%s %s: %.2f %s\n", vehicle.c_str(), figure, value, unit);
}

void Measure(const Vehicle& v) {
  const float cruise = v.cruise;
  const std::string upTo = "0-" + std::to_string(int(cruise)) + " km/h";
  const std::string down = std::to_string(int(cruise)) + "-0 km/h";
  {  // 0 to cruise, and on to top speed
    Rig r = Build(v);
    if (!r.car) return;
    float t = -1, top = 0;
    for (int i = 0; i < 60 * 60; ++i) {
      Step(r, {.throttle = 1});
      if (t < 0 && Kmh(r) >= cruise) t = (i + 1) * kDt;
      top = std::max(top, Kmh(r));
    }
    Print(v.name, upTo.c_str(), t, "s");
    Print(v.name, "top speed", top, "km/h");
    v.top = top;
  }
  {  // stopping distance
    Rig r = Build(v);
    float from = cruise;
    if (v.forklift) {
      for (int i = 0; i < 20 * 60; ++i) Step(r, {.throttle = 1});
      from = Kmh(r);
    } else if (!Reach(r, from)) {
      Print(v.name, down.c_str(), -1, "m");
      return;
    }
    Vec3 at = r.root->transform.position();
    for (int i = 0; i < 30 * 60 && Kmh(r) > 0.5f; ++i) Step(r, {.brake = 1});
    float d = engine::Distance(at, r.root->transform.position());
    Print(v.name, v.forklift ? "stop from top speed" : down.c_str(), d, "m");
    Print(v.name, "braking", from / 3.6f * from / 3.6f / (2 * std::max(d, 0.01f)) / 9.81f, "g");
  }
  if (!v.forklift) {  // 3 s of full lock at 50 km/h, throttle held
    Rig r = Build(v);
    if (!Reach(r, cruise)) return;
    float start = Kmh(r), roll = 0;
    for (int i = 0; i < 3 * 60; ++i) {
      Step(r, {.throttle = 1, .steer = 1});
      roll = std::max(roll, Roll(r));
    }
    Print(v.name, "speed kept at full lock", 100 * Kmh(r) / start, "%");
    Print(v.name, "body roll at full lock", roll, "deg");
  }
  if (!v.forklift) {  // a bend tightened slowly at 40 km/h: how far the body leans in it
    Rig r = Build(v);
    if (!Reach(r, 40)) return;
    float yaw = r.root->transform.eulerAngles().y;
    float pull = 0, tenth = -1, most = 0, leanMost = 0;
    for (int i = 0; i < 20 * 60; ++i) {
      float e = 40 - Kmh(r);
      Step(r, {.throttle = engine::Clamp01(e * 0.3f + 0.3f), .steer = i / (20.0f * 60)});
      float now = r.root->transform.eulerAngles().y;
      float rate = std::remainder(now - yaw, 360.0f) * engine::kDeg2Rad / kDt;
      yaw = now;
      pull += (std::fabs(rate * r.car->forwardSpeed()) / 9.81f - pull) * 0.1f;  // g, smoothed
      if (tenth < 0 && pull >= 0.1f) tenth = Lean(r);
      most = std::max(most, pull);
      leanMost = std::max(leanMost, Lean(r));
    }
    Print(v.name, "lean at 0.1 g", tenth, "deg");
    Print(v.name, "sideways pull at full lock, 40 km/h", most, "g");
    Print(v.name, "lean at full lock, 40 km/h", leanMost, "deg");
  }
  for (float at : {30.0f, 40.0f}) {  // weaving as a keyboard driver corrects: left, right, left...
    if (v.forklift) break;
    Rig r = Build(v);
    if (!Reach(r, at)) return;
    auto wheels = r.root->GetComponentsInChildren<engine::WheelCollider>();
    float steer = 0, lean = 0, up = 0;
    const int steps = 12 * 60;
    for (int i = 0; i < steps; ++i) {
      // One arrow held 0.6 s, then after 0.1 s the other: about the body's own roll period when
      // loaded, the worst case. The steer eases in and back as a held key's does.
      float phase = std::fmod(i * kDt, 1.4f);
      float key = phase < 0.6f ? 1.0f : (phase >= 0.7f && phase < 1.3f) ? -1.0f : 0.0f;
      bool outwards = key * steer >= 0 && std::fabs(key) > std::fabs(steer);
      steer = engine::MoveTowards(steer, key, (outwards ? 2.5f : 8.0f) * kDt);
      // At 40 km/h a careful driver taps: half as long a press, as an S-bend is driven.
      float e = at - Kmh(r);
      Step(r,
           {.throttle = engine::Clamp01(e * 0.3f + 0.3f), .steer = at > 35 ? steer * 0.6f : steer});
      lean = std::max(lean, Lean(r));
      for (auto* w : wheels)
        if (!w->isGrounded()) {
          up += 1.0f / steps;
          break;
        }
    }
    std::string kmh = std::to_string(int(at)) + " km/h";
    Print(v.name, ("lean weaving at " + kmh).c_str(), lean, "deg");
    Print(v.name, ("a wheel up weaving at " + kmh).c_str(), 100 * up, "%");
  }
  if (!v.forklift) {  // thrown into full lock at 85 % of its top speed
    Rig r = Build(v);
    if (!Reach(r, v.top * 0.85f)) return;
    float roll = 0;
    for (int i = 0; i < 4 * 60; ++i) {
      Step(r, {.throttle = 1, .steer = 1});
      roll = std::max(roll, Roll(r));
    }
    for (int i = 0; i < 2 * 60; ++i) Step(r, {});
    Print(v.name, "body roll thrown into full lock", roll, "deg");
    Print(v.name, "tipped", Roll(r) > 45 ? 1 : 0, "");
  } else {  // turning circle (the outermost wheel over one full turn) and speed at full lock
    Rig r = Build(v);
    auto wheels = r.root->GetComponentsInChildren<engine::WheelCollider>();
    for (int i = 0; i < 5 * 60; ++i) Step(r, {.throttle = 1, .steer = 1});
    std::vector<std::vector<Vec3>> paths(wheels.size());
    float turned = 0, slow = 1e9f;
    float yaw = r.root->transform.eulerAngles().y;
    for (int i = 0; i < 60 * 60 && turned < 360; ++i) {
      Step(r, {.throttle = 1, .steer = 1});
      float now = r.root->transform.eulerAngles().y;
      turned += std::fabs(std::remainder(now - yaw, 360.0f));
      yaw = now;
      slow = std::min(slow, r.car->speed());
      for (size_t k = 0; k < wheels.size(); ++k)
        paths[k].push_back(wheels[k]->transform().position());
    }
    float circle = 0;
    for (auto& path : paths)
      for (size_t a = 0; a < path.size(); ++a)
        for (size_t b = a + 1; b < path.size(); ++b)
          circle = std::max(circle, std::hypot(path[a].x - path[b].x, path[a].z - path[b].z));
    Print(v.name, "turning circle", circle, "m");
    Print(v.name, "speed at full lock", slow, "km/h");
  }
}

// One vehicle on one kind of ground: 0-50 km/h, 50-0 km/h and the speed kept at full lock.
void MeasureOn(Vehicle v, const std::string& surface) {
  v.surface = surface;
  const std::string who = v.name + " on " + surface;
  {
    Rig r = Build(v);
    if (!r.car) return;
    float t = -1;
    for (int i = 0; i < 40 * 60 && t < 0; ++i) {
      Step(r, {.throttle = 1});
      if (Kmh(r) >= 50) t = (i + 1) * kDt;
    }
    Print(who, "0-50 km/h", t, "s");
  }
  {
    Rig r = Build(v);
    if (!Reach(r, 50)) return;
    Vec3 at = r.root->transform.position();
    for (int i = 0; i < 30 * 60 && Kmh(r) > 0.5f; ++i) Step(r, {.brake = 1});
    Print(who, "50-0 km/h", engine::Distance(at, r.root->transform.position()), "m");
  }
  {
    Rig r = Build(v);
    if (!Reach(r, 50)) return;
    float start = Kmh(r);
    for (int i = 0; i < 3 * 60; ++i) Step(r, {.throttle = 1, .steer = 1});
    Print(who, "speed kept at full lock", 100 * Kmh(r) / start, "%");
  }
}

}  // namespace

// NAME picks the vehicles whose name holds it; "surfaces" runs only the table of grounds.
int main(int argc, char** argv) {
  engine::Assets::Get().LoadFolder((engine::ContentDir() / "assets").string());
  std::string only = argc > 1 ? argv[1] : "";
  const bool surfacesOnly = only == "surfaces";
  if (!surfacesOnly)
    for (const Vehicle& v : Vehicles())
      if (only.empty() || v.name.find(only) != std::string::npos) Measure(v);
  // Each ground under the first truck, empty and loaded.
  if (only.empty() || surfacesOnly) {
    auto all = Vehicles();
    for (const char* surface :
         {"Asphalt", "DustyAsphalt", "Dirt", "Grass", "Sand", "PackedSnow", "Drift", "Ice"})
      for (size_t i = 0; i < 2 && i < all.size(); ++i) MeasureOn(all[i], surface);
  }
  Engine::Get().Reset();
  return 0;
}
