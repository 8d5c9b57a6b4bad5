#include "game/world/CameraViews.h"

#include <map>

#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/store/store.h"
#include "engine/time.h"
#include "game/mission/ForkLifter.h"
#include "game/mission/TriggerObject.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/ChaseCamera.h"

namespace game {

namespace {
constexpr float kLabelSeconds = 1.5f;
}

std::string CameraViews::KindOf(const engine::GameObject* v) {
  if (!v) return "";
  if (v->GetComponent<ForkLifter>()) return "forklift";
  if (v->GetComponent<TriggerObject>()) return "truck";
  if (v->GetComponent<vehicle::CarController>()) return "car";
  return "";
}

const std::vector<vehicle::CameraView>& CameraViews::ViewsOf(const std::string& kind) {
  // name, behind, up, right, look up, look ahead, in the cab. The first of each is the view the
  // game had before there was a choice. The truck's near view still clears its 8 m trailer; the
  // parking view looks down on the truck, its trailer and some 20 m round them.
  static const std::map<std::string, std::vector<vehicle::CameraView>> kViews = {
      {"truck",
       {{"FAR", 14, 6, 0, 2, 0, false},
        {"NEAR", 10, 5, 0, 2.5f, 2, false},
        {"CAB", -4.6f, 2.9f, -0.45f, 2.6f, 30, true},
        {"PARKING", 9, 27, 0, 0, -4, false}}},
      {"car",
       {{"FAR", 14, 6, 0, 2, 0, false},
        {"NEAR", 6.5f, 2.6f, 0, 1.2f, 1.5f, false},
        {"CAB", 0.1f, 1.35f, -0.35f, 1.2f, 25, true},
        {"PARKING", 5, 16, 0, 0, 0, false}}},
      {"forklift",
       {{"SIDE", 4.0f, 4.2f, 4.8f, 0.8f, 2.6f, false},
        {"FORKS", -1.6f, 4.6f, 0, 0.2f, 3.6f, false}}},
  };
  static const std::vector<vehicle::CameraView> kNone;
  auto it = kViews.find(kind);
  return it == kViews.end() ? kNone : it->second;
}

vehicle::ChaseCamera* CameraViews::camera() const {
  if (auto* c = chase.get()) return c;
  return gameObject()->GetComponent<vehicle::ChaseCamera>();
}

void CameraViews::Awake() {
  if (auto* t = label.get()) t->gameObject()->SetActive(false);
}

void CameraViews::Next() {
  const auto& views = ViewsOf(kind_);
  if (views.empty()) return;
  index_ = (index_ + 1) % int(views.size());
  engine::Store::Get().SetInt(StoreKey(kind_), index_);
  Apply();
  if (auto* t = label.get()) {
    t->text = views[size_t(index_)].name;
    t->gameObject()->SetActive(true);
    labelLeft_ = kLabelSeconds;
  }
}

void CameraViews::Apply() {
  vehicle::ChaseCamera* c = camera();
  if (!c) return;
  const auto& views = ViewsOf(kind_);
  if (views.empty())
    c->ClearView();
  else
    c->SetView(views[size_t(index_)]);
}

// Placed before the chase camera on its object, so a new vehicle is framed in its own kind's view
// from its first frame.
void CameraViews::LateUpdate() {
  vehicle::ChaseCamera* c = camera();
  if (!c) return;
  engine::GameObject* t = c->target.get();
  const engine::ObjectId id = t ? t->id() : engine::ObjectId{};
  if (!(id == followed_)) {
    followed_ = id;
    kind_ = KindOf(t);
    const auto& views = ViewsOf(kind_);
    const int stored = views.empty() ? 0 : engine::Store::Get().GetInt(StoreKey(kind_), 0);
    index_ = stored >= 0 && stored < int(views.size()) ? stored : 0;
    Apply();
  }
  if (labelLeft_ > 0) {
    labelLeft_ -= engine::Time::unscaledDeltaTime;
    if (labelLeft_ <= 0)
      if (auto* l = label.get()) l->gameObject()->SetActive(false);
  }
}

HAULER_COMPONENT(CameraViews) {
  t.Field("chase", &CameraViews::chase)
      .Field("label", &CameraViews::label)
      .Op("Next", &CameraViews::Next);
}

}  // namespace game
