#pragma once
// The player's choice of chase-camera view, cycled by the HUD's VIEW button (and its key): the
// truck and the cars have a far and a near view behind, a cab view and a high parking view over
// the vehicle, its trailer and the ground round it; the forklift its side view and a view over the
// forks. The choice is kept per kind of vehicle in the store (CameraView_truck, CameraView_car,
// CameraView_forklift), so the next level starts in it.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ui/widgets.h"
#include "packages/vehicle/CameraView.h"

namespace vehicle {
class ChaseCamera;
}

namespace game {

class CameraViews : public engine::Component {
 public:
  engine::Ref<vehicle::ChaseCamera> chase;  // empty: the one on this object
  engine::Ref<engine::Text> label;          // names the view for a moment after a change

  // "truck", "car", "forklift", or empty for anything else the camera follows.
  static std::string KindOf(const engine::GameObject* vehicle);
  static const std::vector<vehicle::CameraView>& ViewsOf(const std::string& kind);
  static std::string StoreKey(const std::string& kind) { return "CameraView_" + kind; }

  // The next view for the vehicle followed now (a HUD button's operation).
  void Next();
  // The index of the view in use for the followed vehicle; -1 when none applies.
  int current() const { return kind_.empty() ? -1 : index_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  void Apply();
  vehicle::ChaseCamera* camera() const;
  engine::ObjectId followed_;
  std::string kind_;
  int index_ = 0;
  float labelLeft_ = 0;
};

}  // namespace game
