#include "packages/vehicle/PathDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"

namespace vehicle {

using engine::Vec3;

namespace {

constexpr float kRollingNearStop = 1.1f;  // m/s: below this the brake pedal would reverse the car
constexpr float kPlanHorizon = 120;       // m of path looked at for bends
constexpr float kThrottleGain = 0.6f;     // pedal per m/s of speed missing
constexpr float kBrakeGain = 0.35f;       // pedal per m/s of speed too much

Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}

// Turn radius a car on this path needs at point b between a and c: the radius of the arc that
// cuts the corner, starting half way down the shorter leg.
float CornerRadius(Vec3 a, Vec3 b, Vec3 c) {
  Vec3 in = b - a, out = c - b;
  float li = engine::Length(in), lo = engine::Length(out);
  if (li < 1e-3f || lo < 1e-3f) return 1e6f;
  float cosTurn = engine::Clamp(engine::Dot(in, out) / (li * lo), -1, 1);
  float turn = std::acos(cosTurn);
  if (turn < 1e-3f) return 1e6f;
  float leg = 0.5f * std::min(li, lo);
  return leg / std::tan(std::min(turn, 3.0f) * 0.5f);
}

}  // namespace

void PathDriver::SetPath(std::vector<Vec3> points) {
  path_.clear();
  for (Vec3 p : points) {
    Vec3 f = Flat(p);
    if (path_.empty() || engine::Distance(path_.back(), f) > 1e-3f) path_.push_back(f);
  }
  Restart();
}

void PathDriver::Restart() {
  segment_ = 0;
  arrived_ = false;
  remaining_ = 0;
  planned_ = 0;
  offTrack_ = 0;
}

size_t PathDriver::Segments() const {
  if (path_.size() < 2) return 0;
  return settings.loop ? path_.size() : path_.size() - 1;
}

Vec3 PathDriver::Point(size_t i) const {
  return path_[i % path_.size()];
}

Vec3 PathDriver::Along(size_t seg, float t, float ahead) const {
  size_t n = Segments();
  for (size_t k = 0; k < n + 1; ++k) {
    size_t s = settings.loop ? (seg + k) % n : seg + k;
    if (!settings.loop && s >= n) break;
    Vec3 a = Point(s), b = Point(s + 1);
    float len = engine::Distance(a, b);
    float left = len * (1 - t);
    if (ahead <= left || (!settings.loop && s + 1 == n))
      return a + (b - a) * ((len * t + ahead) / std::max(len, 1e-4f));
    ahead -= left;
    t = 0;
  }
  return Point(seg + 1);
}

// The fastest the car may go here so that, braking at brakeAccel, it takes each bend ahead at
// no more than cornerAccel sideways and comes to rest at the end of the path.
float PathDriver::PlanSpeed(size_t seg, float t, float limit) const {
  const DriverSettings& s = settings;
  // On slippery ground a driver takes bends and brakes more gently and cruises slower.
  const float g = std::clamp(care_, 0.2f, 1.0f);
  const float cornerAccel = s.cornerAccel * std::sqrt(g);
  const float brakeAccel = s.brakeAccel * std::sqrt(g);
  float best = std::max(s.targetSpeed, 0.0f) * (0.55f + 0.45f * g) / 3.6f;
  size_t n = Segments();
  float dist = engine::Distance(Point(seg), Point(seg + 1)) * (1 - t);
  for (size_t k = 1; k <= n && dist < kPlanHorizon; ++k) {
    size_t j = seg + k;  // the corner at the start of segment j
    if (!s.loop && j >= n) break;
    float r = std::max(CornerRadius(Point(j - 1), Point(j), Point(j + 1)), limit);
    float corner = std::sqrt(std::max(cornerAccel, 0.1f) * r);
    best = std::min(best, std::sqrt(corner * corner + 2 * brakeAccel * dist));
    dist += engine::Distance(Point(j), Point(j + 1));
  }
  if (!s.loop) {
    float toStop = std::max(0.0f, remaining_ - s.arriveRadius * 0.5f);
    best = std::min(best, std::max(std::sqrt(2 * brakeAccel * toStop), s.creepSpeed));
  }
  return best;
}

// Where the car is on the path: the nearest point on the next few segments, never going back.
void PathDriver::Locate(Vec3 pivot, float& bestT) {
  const DriverSettings& s = settings;
  size_t n = Segments();
  size_t bestSeg = segment_;
  float bestD = 1e30f;
  bestT = 0;
  for (size_t k = 0; k < std::min<size_t>(n, 5); ++k) {
    size_t seg = settings.loop ? (segment_ + k) % n : segment_ + k;
    if (seg >= n) break;
    Vec3 a = Point(seg), b = Point(seg + 1);
    Vec3 ab = b - a;
    float len2 = std::max(engine::Dot(ab, ab), 1e-6f);
    float t = engine::Clamp01(engine::Dot(pivot - a, ab) / len2);
    float d = engine::Distance(pivot, a + ab * t);
    if (d < bestD - 1e-3f) {
      bestD = d;
      bestSeg = seg;
      bestT = t;
    }
  }
  segment_ = bestSeg;
  {
    Vec3 a = Point(bestSeg), b = Point(bestSeg + 1);
    Vec3 dir = engine::Normalized(b - a);
    Vec3 side = {dir.z, 0, -dir.x};
    offTrack_ = engine::Dot(pivot - a, side);
  }

  if (s.loop) {
    remaining_ = 0;
  } else {
    // Past the last point counts too: measured along the last segment, not to its end point.
    Vec3 a = Point(n - 1), b = Point(n);
    Vec3 dir = engine::Normalized(b - a);
    float beyond = engine::Dot(pivot - b, dir);
    float rest = 0;
    for (size_t k = bestSeg; k < n; ++k) rest += engine::Distance(Point(k), Point(k + 1));
    rest -= engine::Distance(Point(bestSeg), Point(bestSeg + 1)) * bestT;
    remaining_ = bestSeg + 1 == n ? -beyond : rest;
    if (remaining_ < s.arriveRadius) arrived_ = true;
  }
}

DriveInput PathDriver::Step(const CarController& car) {
  const DriverSettings& s = settings;
  care_ = s.surfaceCare ? car.groundGrip() : 1.0f;
  size_t n = Segments();
  float v = car.forwardSpeed() * (s.reverse ? -1.0f : 1.0f);  // m/s along the way it drives
  auto hold = [&]() {
    planned_ = 0;
    DriveInput in;
    // Pedals brake only while the car still rolls; near a stop they would drive it again.
    if (v > kRollingNearStop) (s.reverse ? in.throttle : in.brake) = 1;
    in.handbrake = true;
    return in;
  };
  if (n == 0) {
    arrived_ = true;
    return hold();
  }

  // The axle that does not steer is where pure pursuit measures from.
  Vec3 front, rear;
  car.Axles(front, rear);
  front = Flat(front);
  rear = Flat(rear);
  Vec3 pivot = car.rearSteer ? front : rear;
  float wheelbase = std::max(engine::Distance(front, rear), 0.5f);
  Vec3 heading = Flat(car.transform().forward());
  if (engine::Length(heading) < 1e-4f) heading = {0, 0, 1};
  heading = engine::Normalized(heading);
  Vec3 right = {heading.z, 0, -heading.x};
  Vec3 travel = s.reverse ? heading * -1.0f : heading;

  float bestT = 0;
  Locate(pivot, bestT);
  size_t bestSeg = segment_;
  if (arrived_ && !s.loop) return hold();

  // Steering: the arc through the point ahead, as a share of the lock the car has now.
  float ahead = s.lookAhead + std::max(v, 0.0f) * s.lookAheadTime;
  Vec3 aim = Along(bestSeg, bestT, ahead);
  if (!s.loop) {
    // Beyond the end the aim runs on along the last segment, so the car ends up lined up.
    Vec3 a = Point(n - 1), b = Point(n);
    Vec3 dir = engine::Normalized(b - a);
    float past = ahead - std::max(remaining_, 0.0f);
    if (past > 0) aim = b + dir * past;
  }
  Vec3 to = aim - pivot;
  float dist2 = std::max(engine::Dot(to, to), 1e-4f);
  float lateral = engine::Dot(to, right);
  float along = engine::Dot(to, travel);
  float curvature = 2 * lateral / dist2;
  float lock = std::max(car.SteerLockAt(std::fabs(v) * 3.6f), 1.0f);
  float angle = std::atan(curvature * wheelbase) * engine::kRad2Deg;
  DriveInput in;
  in.steer = engine::Clamp(angle / lock, -1, 1);
  if (along < 0) in.steer = lateral >= 0 ? 1.0f : -1.0f;  // aim behind: turn round hard

  // Speed: no faster than the plan, slower still while the aim is far off to the side.
  float minRadius = wheelbase / std::tan(lock * engine::kDeg2Rad);
  float u = PlanSpeed(bestSeg, bestT, minRadius);
  float facing = along / std::sqrt(dist2);
  if (facing < 0.7f) u = std::min(u, std::max(s.creepSpeed, u * std::max(facing, 0.0f)));
  planned_ = u;
  float drive = 0, brake = 0;
  if (v < u) drive = engine::Clamp01((u - v) * kThrottleGain + 0.15f);
  if (v > u + 0.3f) brake = engine::Clamp01((v - u) * kBrakeGain);
  if (brake > 0 && v < kRollingNearStop) brake = 0;  // the pedal would reverse it instead
  if (s.reverse) {
    in.brake = drive;  // held at a standstill the brake pedal reverses
    in.throttle = brake;
  } else {
    in.throttle = drive;
    in.brake = brake;
  }
  return in;
}

PathDriver::Glide PathDriver::GlideStep(Vec3 from, Vec3 heading, float speed, float dt, float accel,
                                        float minRadius) {
  const DriverSettings& s = settings;
  Glide g;
  g.position = Flat(from);
  g.heading = Flat(heading);
  g.heading = engine::Length(g.heading) < 1e-4f ? Vec3{0, 0, 1} : engine::Normalized(g.heading);
  g.speed = std::max(speed, 0.0f);
  size_t n = Segments();
  float u = 0;
  if (n > 0) {
    float t = 0;
    Locate(g.position, t);
    if (!arrived_ || s.loop) {
      // Turn towards the point ahead, no faster than the tightest circle allows at this speed.
      Vec3 to = Flat(Along(segment_, t, s.lookAhead + g.speed * s.lookAheadTime)) - g.position;
      if (engine::Length(to) > 1e-3f) {
        Vec3 want = engine::Normalized(to);
        Vec3 right = {g.heading.z, 0, -g.heading.x};
        float angle = std::atan2(engine::Dot(want, right), engine::Dot(want, g.heading));
        float most = g.speed * dt / std::max(minRadius, 0.5f);
        g.turn = engine::Clamp(angle, -most, most);
        float c = std::cos(g.turn), sn = std::sin(g.turn);
        g.heading = engine::Normalized(g.heading * c + right * sn);
      }
      u = PlanSpeed(segment_, t, minRadius);
    }
  } else {
    arrived_ = true;
  }
  planned_ = u;
  float rate = g.speed < u ? std::max(accel, 0.0f) : std::max(s.brakeAccel, 0.1f);
  g.speed = engine::MoveTowards(g.speed, u, rate * dt);
  g.position = g.position + g.heading * (g.speed * dt);
  return g;
}

}  // namespace vehicle
