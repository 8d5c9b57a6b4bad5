// The keyboard playtest: plays one mission level in the desktop player's window the way a person
// at a keyboard would, and says how it went. It only presses and lets go of keys, through SDL key
// events the window reads as it reads a real keyboard: arrows to drive and steer, Enter for the
// job dialogs. It looks at what a player sees (the vehicle it drives, the road's route ahead, the
// slot or bay marked for the job, the finish line), decides about ten times a second, and its
// hands follow its eyes after a reaction time. Parking, loading and unloading cars and the truck's
// drives are played; the forklift is not.
//
//   keyboard_playtest --level N [--environment E] [--style careful|brisk|hasty] [--shots DIR]
//                     [--shot-every S] [--reaction S] [--seed N] [--size WxH]
//
// Needs a display (xvfb-run works). Prints one line a second of what it does, then the result:
// won or not, time used of the limit, and where it stopped.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/startup.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/overlay.h"
#include "engine/render/player.h"
#include "engine/scene_manager.h"
#include "engine/store/store.h"
#include "engine/time.h"
#include "engine/ui/widgets.h"
#include "game/autopilot/AutopilotWorld.h"
#include "game/mission/ForkLifter.h"
#include "game/mission/ObjectiveHandler.h"
#include "game/mission/TimeController.h"
#include "game/mission/TriggerObject.h"
#include "game/mission/TriggerParking.h"
#include "game/mission/UIManagerObject.h"
#include "packages/services/ad_sim.h"

namespace fs = std::filesystem;
using engine::Vec3;
using game::autopilot::Flat;
using game::autopilot::FlatForward;

namespace {

constexpr int kGameplayScene = 2;

struct Style {
  float cornerAccel;  // m/s^2 of sideways pull it is willing to take through a bend
  float brakeAccel;   // m/s^2 it plans to slow down at before a bend
  float cruise;       // km/h on a straight
};

struct Config {
  int level = 2, environment = 0;
  Style style{1.8f, 2.0f, 50};
  std::string styleName = "careful";
  float reaction = 0.15f;  // s from seeing to the key moving
  float look = 0.1f;       // s between looks
  std::string shots;
  float shotEvery = 25;
  unsigned seed = 1;
  int width = 960, height = 540;
};

bool Showing(const engine::GameObjectRef& g) {
  return g && g->activeInHierarchy();
}

// The keys a person's hands hold.
enum Key { kUp, kDown, kLeft, kRight, kEnter, kKeyCount };
constexpr SDL_Scancode kScancodes[kKeyCount] = {
    SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN};
const char* const kKeyNames[kKeyCount] = {"Up", "Down", "Left", "Right", "Enter"};
using Keys = std::set<Key>;

void PushKey(Key k, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = kScancodes[k];
  e.key.keysym.sym = SDL_GetKeyFromScancode(kScancodes[k]);
  SDL_PushEvent(&e);
}

// Where the eyes lead: points on the ground, and whether to stop at the last one (a slot, a bay).
struct Path {
  std::vector<Vec3> points;
  bool stopAtEnd = false;
};

float SignedAngle(Vec3 from, Vec3 to) {
  float cross = from.z * to.x - from.x * to.z;  // + when `to` is to the right
  return std::atan2(cross, engine::Dot(from, to));
}

class KeyboardDriver {
 public:
  explicit KeyboardDriver(const Config& c) : c_(c), rng_(c.seed) {}

  // Once a frame after the engine's tick.
  void Frame();
  bool done() const { return done_; }

 private:
  Keys Decide();
  Keys Drive(vehicle::CarController& car);
  Path PlanFor(vehicle::CarController& car, std::string& what);
  void Report(const std::string& result);
  void Hands();

  Config c_;
  std::mt19937 rng_;
  float nextLook_ = 0;
  struct Pending {
    float at;
    Keys keys;
  };
  std::deque<Pending> pending_;
  Keys held_;
  float dialogSeen_ = -1;
  float limit_ = -1, used_ = 0;
  float nextShot_ = 0, nextPrint_ = 0;
  int shots_ = 0;
  bool done_ = false, won_ = false;
  float endedAt_ = -1;
  std::string doing_ = "waiting for the level";
  std::string lastDrive_ = "nothing driven";  // the last thing it drove, for the report
  std::string plan_;
  Path path_;
  size_t progress_ = 0;  // path segment reached
  float lastYaw_ = 0, yawRate_ = 0, lastLookAt_ = -1;
  float stuckFor_ = 0, reverseUntil_ = -1;
  float maxRoll_ = 0, maxRollKmh_ = 0, liftSeconds_ = 0, roll_ = 0;
  int wheelsUp_ = 0;
  Vec3 where_, maxRollAt_;
};

void KeyboardDriver::Hands() {
  float now = engine::Time::unscaledTime;
  while (!pending_.empty() && pending_.front().at <= now) {
    const Keys& want = pending_.front().keys;
    for (int k = 0; k < kKeyCount; ++k) {
      bool w = want.count(Key(k)) > 0, h = held_.count(Key(k)) > 0;
      if (w == h) continue;
      PushKey(Key(k), w);
      if (w)
        held_.insert(Key(k));
      else
        held_.erase(Key(k));
    }
    pending_.pop_front();
  }
}

void KeyboardDriver::Frame() {
  if (done_) return;
  float now = engine::Time::unscaledTime;
  auto* ui = game::UIManagerObject::instance.get();
  if (auto* clock = game::TimeController::Running()) {
    if (limit_ < 0 && clock->timeToCompleteLevel > 0) limit_ = clock->timeToCompleteLevel;
    if (limit_ > 0) used_ = limit_ - clock->timeToCompleteLevel;
  }
  if (ui && endedAt_ < 0) {
    if (Showing(ui->levelCompleteMenu)) Report("won");
    if (Showing(ui->levelFailMenu) || Showing(ui->timeupsDialog)) Report("failed");
  }
  if (endedAt_ >= 0) {
    // The end dialog is photographed, then the window closes.
    if (now - endedAt_ > 2.5f && !c_.shots.empty() && shots_ >= 0) {
      engine::render::RequestScreenshot(c_.shots + "/end.png");
      shots_ = -1;
    }
    if (now - endedAt_ > 3.0f) {
      done_ = true;
      engine::render::RequestQuit(won_ ? 0 : 1);
    }
    return;
  }
  if (now >= nextLook_) {
    nextLook_ = now + c_.look;
    // Reaction times differ from one press to the next.
    std::uniform_real_distribution<float> jitter(-0.04f, 0.06f);
    pending_.push_back({now + c_.reaction + jitter(rng_), Decide()});
  }
  Hands();
  if (!c_.shots.empty() && used_ >= nextShot_ && limit_ > 0 && engine::Time::timeScale > 0) {
    nextShot_ = used_ + c_.shotEvery;
    if (used_ > 1) {
      char name[64];
      std::snprintf(name, sizeof name, "/drive_%03d.png", int(used_));
      engine::render::RequestScreenshot(c_.shots + name);
      ++shots_;
    }
  }
  if (now >= nextPrint_) {
    nextPrint_ = now + 1;
    std::string keys;
    for (Key k : held_) keys += std::string(keys.empty() ? "" : "+") + kKeyNames[k];
    vehicle::CarController* car = game::autopilot::ActiveCar();
    std::printf("  %5.1f s  %-34s %-8s %s %.1f km/h at %.0f %.0f, roll %.1f deg, %d wheels up\n",
                double(used_), doing_.c_str(), keys.empty() ? "-" : keys.c_str(),
                car ? car->name().c_str() : "-", car ? double(car->speed()) : 0.0, double(where_.x),
                double(where_.z), double(roll_), wheelsUp_);
    std::fflush(stdout);
  }
}

void KeyboardDriver::Report(const std::string& result) {
  won_ = result == "won";
  endedAt_ = engine::Time::unscaledTime;
  pending_.clear();
  pending_.push_back({endedAt_, {}});
  Hands();
  std::string reason;
  if (auto* ui = game::UIManagerObject::instance.get(); ui && !won_) {
    if (Showing(ui->timeupsDialog)) reason = "time up";
    if (ui->levelFailMenu)
      for (auto* t : ui->levelFailMenu->GetComponentsInChildren<engine::Text>())
        if (t->gameObject()->name == "Reason") reason = t->text;
  }
  for (char& ch : reason)
    if (ch == '\n') ch = ' ';
  std::printf(
      "keyboard playtest: level %d environment %d (%s): %s in %.0f s of %.0f s%s%s; %s "
      "at %.0f %.0f; most roll %.1f deg (at %.0f %.0f, %.0f km/h), a wheel up %.1f s\n",
      c_.level, c_.environment, c_.styleName.c_str(), result.c_str(), double(std::ceil(used_)),
      double(limit_), reason.empty() ? "" : "; ", reason.c_str(), lastDrive_.c_str(),
      double(where_.x), double(where_.z), double(maxRoll_), double(maxRollAt_.x),
      double(maxRollAt_.z), double(maxRollKmh_), double(liftSeconds_));
  std::fflush(stdout);
}

Keys KeyboardDriver::Decide() {
  auto* ui = game::UIManagerObject::instance.get();
  float now = engine::Time::unscaledTime;
  // A job dialog: read it, then Enter.
  if (ui && Showing(ui->ObjectivePanel)) {
    if (dialogSeen_ < 0) dialogSeen_ = now;
    doing_ = "reading the dialog";
    bool pressed = held_.count(kEnter) > 0;
    if (now - dialogSeen_ > 1.2f && !pressed) return {kEnter};
    return {};
  }
  dialogSeen_ = -1;
  if (engine::Time::timeScale == 0) return {};
  auto* chain = game::ObjectiveHandler::instance.get();
  if (!chain || !chain->Started) {
    doing_ = "watching the intro";
    return {};
  }
  vehicle::CarController* car = game::autopilot::ActiveCar();
  if (!car) {
    doing_ = "waiting for a vehicle";
    plan_.clear();
    return {};
  }
  if (car->GetComponent<game::ForkLifter>()) {
    doing_ = "forklift: not played";
    return {};
  }
  return Drive(*car);
}

// Where the eyes go: the open slot for a car, the bay or the finish line for the truck, along the
// road's route while it has one ahead.
Path KeyboardDriver::PlanFor(vehicle::CarController& car, std::string& what) {
  Path p;
  bool truck = car.GetComponent<game::TriggerObject>() != nullptr;
  bool parks = car.GetComponent<game::TriggerParking>() != nullptr;
  Vec3 pivot = game::autopilot::Pivot(car);
  Vec3 heading = FlatForward(car.transform());
  p.points.push_back(pivot);
  if (truck) {
    std::vector<Vec3> route = game::autopilot::RoutePoints(nullptr);
    size_t k = 0;
    for (size_t i = 1; i < route.size(); ++i)
      if (engine::Distance(route[i], pivot) < engine::Distance(route[k], pivot)) k = i;
    if (!route.empty()) {
      Vec3 along = k + 1 < route.size() ? route[k + 1] - route[k] : route[k] - pivot;
      if (engine::Dot(route[k] - pivot, along) <= 0) ++k;
      for (; k < route.size(); ++k) p.points.push_back(route[k]);
    }
  }
  auto slots = parks ? game::autopilot::OpenSlots(pivot) : std::vector<engine::GameObject*>{};
  if (!slots.empty()) {
    engine::GameObject& slot = *slots.front();
    Vec3 target = Flat(game::autopilot::SlotCentre(slot));
    Vec3 from = p.points.back();
    Vec3 line = FlatForward(slot.transform);
    if (engine::Dot(line, target - from) < 0) line = line * -1.0f;
    // Lined up well before a ramp or a bay, not on it.
    float lineUp = truck ? 18.0f : 16.0f;
    Vec3 approach = target - line * lineUp;
    if (!truck && engine::Distance(pivot, target) > 9) p.points.push_back(pivot + heading * 5.0f);
    if (engine::Dot(approach - p.points.back(), line) > 0 &&
        engine::Distance(approach, p.points.back()) > 3)
      p.points.push_back(approach);
    p.points.push_back(target - line * game::autopilot::PivotBehind(car));
    p.stopAtEnd = true;
    what = "to " + slot.name;
    return p;
  }
  if (engine::GameObject* finish = game::autopilot::Finish(); finish && truck) {
    Vec3 goal = Flat(finish->transform.position());
    Vec3 last = p.points.back();
    Vec3 dir = engine::Length(goal - last) > 0.1f ? engine::Normalized(goal - last) : heading;
    p.points.push_back(goal);
    p.points.push_back(goal + dir * 20.0f);
    what = "to the finish";
    return p;
  }
  what = "nowhere to go";
  p.points.clear();
  return p;
}

Keys KeyboardDriver::Drive(vehicle::CarController& car) {
  float now = engine::Time::unscaledTime;
  where_ = car.transform().position();
  // Lean: the roll of the body (not the pitch of a hill), and time with a wheel in the air.
  float roll = std::asin(engine::Clamp(car.transform().right().y, -1, 1)) * engine::kRad2Deg;
  if (std::fabs(roll) > maxRoll_) {
    maxRoll_ = std::fabs(roll);
    maxRollAt_ = where_;
    maxRollKmh_ = car.speed();
  }
  roll_ = roll;
  wheelsUp_ = 0;
  for (auto* w : car.gameObject()->GetComponentsInChildren<engine::WheelCollider>())
    if (w->isActiveAndEnabled() && !w->isGrounded()) ++wheelsUp_;
  if (wheelsUp_ > 0 && car.speed() > 5) liftSeconds_ += c_.look;
  std::string what;
  std::string plan = car.name() + " ";
  {
    Path probe = PlanFor(car, what);
    plan += what;
    if (plan != plan_) {
      plan_ = plan;
      path_ = probe;
      progress_ = 0;
      lastLookAt_ = -1;
    }
  }
  doing_ = car.name() + " " + what;
  lastDrive_ = doing_;
  if (path_.points.size() < 2) return {};

  Vec3 pivot = game::autopilot::Pivot(car);
  Vec3 heading = FlatForward(car.transform());
  float v = car.forwardSpeed();  // m/s
  float yaw = std::atan2(heading.x, heading.z);
  if (lastLookAt_ >= 0 && now > lastLookAt_) {
    float d = yaw - lastYaw_;
    while (d > float(M_PI)) d -= 2 * float(M_PI);
    while (d < -float(M_PI)) d += 2 * float(M_PI);
    yawRate_ = d / (now - lastLookAt_);
  }
  lastYaw_ = yaw;
  lastLookAt_ = now;

  // Where it is along the path: the nearest segment from the one reached on.
  const auto& pts = path_.points;
  float best = 1e9f, bestT = 0;
  size_t seg = progress_;
  for (size_t i = progress_; i + 1 < pts.size() && i < progress_ + 4; ++i) {
    Vec3 a = pts[i], b = pts[i + 1];
    Vec3 ab = b - a;
    float len2 = std::max(engine::Dot(ab, ab), 1e-4f);
    float t = engine::Clamp01(engine::Dot(pivot - a, ab) / len2);
    float d = engine::Distance(a + ab * t, pivot);
    if (d < best) {
      best = d;
      seg = i;
      bestT = t;
    }
  }
  progress_ = seg;
  auto pointAlong = [&](float ahead) {
    size_t i = seg;
    Vec3 p = pts[i] + (pts[i + 1] - pts[i]) * bestT;
    while (i + 1 < pts.size()) {
      float left = engine::Distance(p, pts[i + 1]);
      if (ahead <= left) return p + engine::Normalized(pts[i + 1] - p) * ahead;
      ahead -= left;
      p = pts[++i];
    }
    return p;
  };
  float remaining = engine::Distance(pivot, pts[seg + 1]);
  for (size_t i = seg + 1; i + 1 < pts.size(); ++i)
    remaining += engine::Distance(pts[i], pts[i + 1]);

  // How fast: no faster than the sharpest bend ahead allows, slowing in time for it.
  float speed = std::fabs(v);
  // On ground that feels slippery (snow, ice, sand) a person drives gentler and slower.
  const float grip = std::clamp(car.groundGrip(), 0.2f, 1.0f);
  const float cornerAccel = c_.style.cornerAccel * std::sqrt(grip);
  const float brakeAccel = c_.style.brakeAccel * std::sqrt(grip);
  float target = c_.style.cruise * (0.55f + 0.45f * grip) / 3.6f;
  {
    float s = 0;
    size_t i = seg + 1;
    s = engine::Distance(pivot, pts[i]);
    for (; i + 1 < pts.size() && s < 90; ++i) {
      Vec3 in = pts[i] - pts[i - 1], out = pts[i + 1] - pts[i];
      float turn = std::fabs(SignedAngle(Flat(in), Flat(out)));
      float span = 0.5f * (engine::Length(in) + engine::Length(out));
      if (turn > 0.02f) {
        float radius = span / turn;
        float vc = std::sqrt(cornerAccel * radius);
        target = std::min(target, std::sqrt(vc * vc + 2 * brakeAccel * std::max(s - 4, 0.0f)));
      }
      s += engine::Length(out);
    }
    if (path_.stopAtEnd)
      target = std::min(target, std::sqrt(2 * 1.0f * std::max(remaining - 0.4f, 0.0f)) + 0.3f);
  }
  bool truck = car.GetComponent<game::TriggerObject>() != nullptr;
  if (!truck) target = std::min(target, 12.0f / 3.6f);  // a car up a ramp goes gently

  Keys keys;
  // Stuck against something with the throttle down: back off a little, then go again.
  if (now < reverseUntil_) {
    keys.insert(kDown);
    return keys;
  }
  if (held_.count(kUp) && speed < 0.3f && remaining > 2)
    stuckFor_ += c_.look;
  else
    stuckFor_ = 0;
  if (stuckFor_ > 3) {
    // Back off, then look again for the way in from where it ends up.
    stuckFor_ = 0;
    reverseUntil_ = now + 2.0f;
    plan_.clear();
  }

  // Arrived: stop and wait for the parking to fill.
  if (path_.stopAtEnd && remaining < 0.6f) {
    doing_ += " (parking)";
    if (v > 0.3f) keys.insert(kDown);
    return keys;
  }

  // Steering: the bend the car should be on to reach a point ahead, against the one it is on.
  float lookAhead = (truck ? 9.0f : 4.5f) + 0.7f * speed;
  Vec3 aim = pointAlong(lookAhead);
  Vec3 to = Flat(aim - pivot);
  float dist = std::max(engine::Length(to), 0.5f);
  float alpha = SignedAngle(heading, to);
  float wantRate = 2 * std::sin(alpha) * std::max(speed, 1.0f) / dist;  // rad/s, + to the right
  float dead = 0.025f + 0.1f * std::fabs(wantRate);
  if (std::fabs(alpha) > 1.2f) {
    keys.insert(alpha > 0 ? kRight : kLeft);  // far off to the side: full lock round
  } else if (wantRate > yawRate_ + dead) {
    keys.insert(kRight);
  } else if (wantRate < yawRate_ - dead) {
    keys.insert(kLeft);
  }
  // Pedals: up to the speed it wants, brake well over it, coast between.
  if (v < target - 0.6f)
    keys.insert(kUp);
  else if (v > target + 1.4f && v > 0.5f)
    keys.insert(kDown);
  return keys;
}

std::string FlagValue(int& i, int argc, char** argv) {
  return i + 1 < argc ? argv[++i] : "";
}

}  // namespace

int main(int argc, char** argv) {
  Config c;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--level")
      c.level = std::atoi(FlagValue(i, argc, argv).c_str());
    else if (a == "--environment")
      c.environment = std::atoi(FlagValue(i, argc, argv).c_str());
    else if (a == "--style") {
      c.styleName = FlagValue(i, argc, argv);
      if (c.styleName == "brisk")
        c.style = {2.8f, 3.0f, 65};
      else if (c.styleName == "hasty")
        c.style = {4.5f, 4.0f, 80};
      else if (c.styleName != "careful")
        c.level = 0;
    } else if (a == "--shots")
      c.shots = FlagValue(i, argc, argv);
    else if (a == "--shot-every")
      c.shotEvery = float(std::atof(FlagValue(i, argc, argv).c_str()));
    else if (a == "--reaction")
      c.reaction = float(std::atof(FlagValue(i, argc, argv).c_str()));
    else if (a == "--size") {
      std::string v = FlagValue(i, argc, argv);
      if (std::sscanf(v.c_str(), "%dx%d", &c.width, &c.height) != 2) c.level = 0;
    } else if (a == "--seed")
      c.seed = unsigned(std::atoi(FlagValue(i, argc, argv).c_str()));
    else
      c.level = 0;
  }
  if (c.level < 1 || c.level > 11 || c.environment < 0 || c.environment > 2 || c.shotEvery <= 0 ||
      c.reaction < 0) {
    std::fprintf(stderr,
                 "usage: keyboard_playtest --level 1..11 [--environment 0..2] [--style "
                 "careful|brisk|hasty] [--shots DIR] [--shot-every S] [--reaction S] [--seed N] "
                 "[--size WxH]\n");
    return 2;
  }
  if (!c.shots.empty()) fs::create_directories(c.shots);

  // A throw-away data folder and settings: no attract mode, no ads in the way.
  char tmpl[] = "/tmp/hauler-keys-XXXXXX";
  if (!mkdtemp(tmpl)) return 2;
  const fs::path dir = tmpl;
  {
    std::ofstream cfg(dir / "config.json");
    cfg << "{\"attract\": {\"idle_seconds\": 0}, \"network\": {\"probe_address\": "
           "\"127.0.0.1\"}}\n";
  }
  app::Options o;
  o.dataDir = (dir / "data").string();
  o.config = (dir / "config.json").string();
  o.scene = 1;
  o.seed = c.seed;
  if (int status = app::StartGame(o); status != 0) return status;
  services::AdSim::suppressed = true;
  auto& store = engine::Store::Get();
  store.SetInt("policy", 1);
  store.SetString("Mode", "challange");
  store.SetInt("selectMode", c.environment);
  store.SetInt("LEVEL", c.level);
  if (!engine::SceneManager::LoadImmediately(kGameplayScene)) {
    std::fprintf(stderr, "keyboard_playtest: %s\n", engine::SceneManager::lastError().c_str());
    return 2;
  }

  KeyboardDriver driver(c);
  engine::Engine::Get().hooks.frameEnd.push_back([&driver] { driver.Frame(); });
  engine::render::PlayerOptions p;
  p.fixedStep = 1.0f / 60;  // game time runs at 60 Hz however fast the display draws
  p.vsync = false;
  p.width = c.width;
  p.height = c.height;
  p.title = "Hauler keyboard playtest";
  int status = engine::render::RunPlayer(p);
  engine::ResetAll();
  engine::Store::Close();
  fs::remove_all(dir);
  if (!driver.done()) return 3;
  return status;
}
