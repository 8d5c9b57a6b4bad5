#pragma once
// A road, ramp or embankment laid along a polyline: one box per stretch between two points,
// turned to follow the line (heading, slope and banking) with its top face through the points.
// Each stretch is a child object with a MeshRenderer and, unless `solid` is false, a static
// BoxCollider, so wheels ride on it and navigation meshes bake it. Stretches reach past the
// points at a bend so its outer edge has no gap; optional kerbs (drawn only) line both edges.
#include <memory>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/component.h"
#include "engine/physics/surface.h"

namespace engine {

class RoadPath : public Component {
 public:
  std::vector<Vec3> points;  // centre line of the top surface, in this object's space
  std::vector<float> bank;   // roll in degrees at each point (positive lifts the right edge)
  float width = 8;
  float thickness = 0.5f;
  std::shared_ptr<Material> material;
  bool solid = true;
  std::shared_ptr<Surface> surface;  // what its colliders are to wheels (solid only)
  bool castShadows = false;
  std::shared_ptr<Material> kerbMaterial;
  float kerbWidth = 0;  // 0: no kerbs
  float kerbHeight = 0.15f;

  void Awake() override;
  // The stretches made so far (children named "Stretch0", "Stretch1", ...).
  int stretches() const { return built_; }

 private:
  int built_ = 0;
};

}  // namespace engine
