#pragma once
// The driving mind of a computer driver: given a car and a path (a list of points on the ground),
// it works out each step's throttle, brake, steer and handbrake. It steers by pure pursuit (aim at
// a point some way ahead on the path), plans its speed so it can take every bend ahead at a
// bounded sideways acceleration and stop at the end, and holds the car still once there.
// It only decides; whoever owns it puts the answer on the car (SetInput) or on the input layer.
#include <cstddef>
#include <vector>

#include "engine/math.h"
#include "packages/vehicle/CarController.h"

namespace vehicle {

struct DriverSettings {
  float targetSpeed = 30;      // km/h on a straight road
  float cornerAccel = 2.5f;    // m/s^2 sideways the driver allows itself in a bend
  float brakeAccel = 2.5f;     // m/s^2 it plans to brake at, before bends and the goal
  float lookAhead = 3.5f;      // m: the nearest point it aims at
  float lookAheadTime = 0.5f;  // s of its speed added to that distance
  float arriveRadius = 1.2f;   // m from the end of the path that counts as there
  float creepSpeed = 1.5f;     // m/s it keeps until it is there
  bool reverse = false;        // drive the path backwards (the brake pedal reverses)
  bool loop = false;           // the path closes on itself and never ends
  bool surfaceCare = false;    // slower and gentler on ground that grips less than asphalt
};

class PathDriver {
 public:
  DriverSettings settings;

  void SetPath(std::vector<engine::Vec3> points);
  const std::vector<engine::Vec3>& path() const { return path_; }
  // Starts the path over from its first segment.
  void Restart();

  // This step's controls for `car`. A car with no path, or at the end of it, is held still.
  DriveInput Step(const CarController& car);

  // Driving without the physics, for a car nobody is near: from `from` (the car's origin)
  // facing `heading`, at `speed` m/s, where it is `dt` seconds on. It aims ahead on the path as
  // Step does, turns no tighter than `minRadius`, and keeps to the planned speed, reaching it at
  // `accel` m/s^2 and braking at the settings' rate. Forwards only.
  struct Glide {
    engine::Vec3 position;  // on the ground plane (y 0)
    engine::Vec3 heading;   // flat, unit length
    float speed = 0;        // m/s
    float turn = 0;         // radians turned this step, positive to the right
  };
  Glide GlideStep(engine::Vec3 from, engine::Vec3 heading, float speed, float dt, float accel,
                  float minRadius);

  bool arrived() const { return arrived_; }
  // Index of the segment the car is on (from point i to i + 1).
  size_t segment() const { return segment_; }
  // Metres left to the end of the path from where the car was last seen (0 on a loop).
  float remaining() const { return remaining_; }
  // The speed it aimed for on the last step, km/h.
  float plannedSpeed() const { return planned_ * 3.6f; }
  // Sideways distance of the steering axle from the path on the last step, m.
  float offTrack() const { return offTrack_; }

 private:
  size_t Segments() const;
  engine::Vec3 Point(size_t i) const;
  // The point `ahead` metres along the path from segment `seg` at fraction `t`.
  engine::Vec3 Along(size_t seg, float t, float ahead) const;
  float PlanSpeed(size_t seg, float t, float limit) const;
  // Finds the segment nearest `pivot` from the current one on, and the distance left from it.
  void Locate(engine::Vec3 pivot, float& t);

  std::vector<engine::Vec3> path_;  // flattened onto the ground plane (y 0)
  size_t segment_ = 0;
  bool arrived_ = false;
  float remaining_ = 0;
  float planned_ = 0;
  float care_ = 1;  // grip of the ground the car feels (1 dry asphalt): it drives slower on less
  float offTrack_ = 0;
};

}  // namespace vehicle
