#include "game/autopilot/ForkliftPilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/time.h"
#include "game/autopilot/AutopilotWorld.h"
#include "game/mission/ForkLifter.h"
#include "game/mission/LevelManger.h"
#include "game/mission/TriggerParking.h"

namespace game {

using autopilot::Flat;
using autopilot::FlatForward;
using engine::Vec3;

namespace {

constexpr float kForkSlack = 0.05f;  // m: near enough the wanted fork height
constexpr float kUnderDeck = 0.25f;  // m above a pallet's base where the forks slide in
constexpr float kLiftClear = 0.7f;   // m above its base the forks carry a pallet clear
constexpr float kLineUp = 7.0f;      // m of straight approach before the forks go in
constexpr float kBackOut = 3.5f;     // m backed out after lifting or setting down
constexpr float kDeckHeight = 1.0f;  // a slot higher than this is on the trailer deck
constexpr float kStallSeconds = 1.2f;

// A pallet is a parker with a body and no driver: it waits for a forklift.
bool IsLoad(engine::GameObject& g) {
  auto* rb = g.GetComponent<engine::Rigidbody>();
  return g.activeInHierarchy() && g.GetComponent<TriggerParking>() && rb && !rb->isKinematic &&
         !g.GetComponent<vehicle::CarController>();
}

float ForkY(ForkLifter& forks) {
  return forks.FrontLifter ? forks.FrontLifter->transform.position().y : 0;
}

// The lowest and highest the forks go, in world height.
void ForkRange(ForkLifter& forks, float& lo, float& hi) {
  engine::GameObject* f = forks.FrontLifter.get();
  if (!f || !f->transform.parent()) {
    lo = hi = ForkY(forks);
    return;
  }
  const engine::Transform& carriage = *f->transform.parent();
  lo = carriage.TransformPoint({0, ForkLifter::kLow, ForkLifter::kDepth}).y;
  hi = carriage.TransformPoint({0, ForkLifter::kHigh, ForkLifter::kDepth}).y;
}

}  // namespace

void ForkliftPilot::Reset() {
  phase_ = Phase::Choose;
  load_ = {};
  slot_ = {};
  stillFor_ = 0;
}

void ForkliftPilot::Begin(Phase p, vehicle::CarController& forklift) {
  phase_ = p;
  phaseTime_ = 0;
  stillFor_ = 0;
  backFrom_ = autopilot::Pivot(forklift);
}

// Lever full up or down until the forks are near the height; they keep moving a little after
// the lever is let go, so it lets go early.
float ForkliftPilot::Lever(ForkLifter& forks, float wantY) const {
  float lo, hi;
  ForkRange(forks, lo, hi);
  wantY = std::clamp(wantY, lo, hi);
  float err = wantY - ForkY(forks);
  // At the ends of their travel the forks stop by themselves: hold the lever right there.
  if (wantY >= hi - 0.01f) return ForkY(forks) < hi - 0.01f ? 1.0f : 0.0f;
  if (wantY <= lo + 0.01f) return ForkY(forks) > lo + 0.01f ? -1.0f : 0.0f;
  if (err > kForkSlack) return 1;
  if (err < -kForkSlack) return -1;
  return 0;
}

void ForkliftPilot::PlanInto(vehicle::CarController& forklift, Vec3 centre, Vec3 axis) {
  Vec3 pivot = autopilot::Pivot(forklift);
  ForkLifter* forks = forklift.GetComponent<ForkLifter>();
  Vec3 heading = FlatForward(forklift.transform());
  float reach = forks && forks->FrontLifter
                    ? engine::Dot(Flat(forks->FrontLifter->transform.position()) - pivot, heading)
                    : 1;
  centre = Flat(centre);
  axis = Flat(axis);
  axis = engine::Length(axis) > 1e-4f ? engine::Normalized(axis) : heading;
  // Which side to come from: over the deck, the forklift's own side; on the ground, the side
  // away from the truck, so the line-up run is not through it.
  Vec3 truck = centre;
  if (LevelManger* level = LevelManger::instance.get())
    if (level->selectPlayer) truck = Flat(level->selectPlayer->transform.position());
  bool onDeck = engine::Distance(truck, centre) < 3.0f;
  auto lineUpFrom = [&](Vec3 a) { return centre - a * (reach + kLineUp); };
  bool flip = onDeck ? engine::Distance(pivot, lineUpFrom(axis * -1.0f)) <
                           engine::Distance(pivot, lineUpFrom(axis))
                     : engine::Distance(truck, lineUpFrom(axis * -1.0f)) >
                           engine::Distance(truck, lineUpFrom(axis));
  if (flip) axis = axis * -1.0f;
  Vec3 goal = centre - axis * reach;
  Vec3 lineUp = goal - axis * kLineUp;
  std::vector<Vec3> path = {pivot};
  if (engine::Dot(pivot - lineUp, axis) < 0 ||
      std::fabs(engine::Dot(pivot - goal, Vec3{axis.z, 0, -axis.x})) > 0.3f)
    path.push_back(lineUp);
  path.push_back(goal);
  vehicle::DriverSettings how;
  how.targetSpeed = 6;
  how.cornerAccel = 1.0f;
  how.surfaceCare = true;
  how.brakeAccel = 0.6f;  // gently: a pallet high on the forks slides off under hard braking
  how.lookAhead = 1.6f;
  how.lookAheadTime = 0.3f;
  how.arriveRadius = 0.12f;
  how.creepSpeed = 0.5f;
  driver_.settings = how;
  driver_.SetPath(path);
}

// Pushing on without getting anywhere (against the truck, say): as far as it goes.
bool ForkliftPilot::Stalled(vehicle::CarController& forklift, float dt) {
  Vec3 at = Flat(forklift.transform().position());
  if (stillFor_ == 0 || engine::Distance(at, stillAt_) > 0.1f) {
    stillAt_ = at;
    stillFor_ = dt;
    return false;
  }
  stillFor_ += dt;
  return stillFor_ > kStallSeconds;
}

ForkliftPilot::Controls ForkliftPilot::Step(vehicle::CarController& forklift, ForkLifter& forks,
                                            std::string& status) {
  float dt = engine::Time::deltaTime;
  phaseTime_ += dt;
  float lo, hi;
  ForkRange(forks, lo, hi);
  Vec3 pivot = autopilot::Pivot(forklift);
  // A parked pallet takes its slot away: from then on only the pallet and the slot's height count.
  if (slot_) slotY_ = slot_->transform.position().y;
  bool parked = load_ && !load_->GetComponent<TriggerParking>();
  if (parked && (phase_ == Phase::ToSlot || phase_ == Phase::Hold)) Begin(Phase::Lower, forklift);
  // Dropped on the way: pick it up again from where it lies.
  if (load_ && forks.FrontLifter && (phase_ == Phase::ToSlot || phase_ == Phase::Hold) &&
      engine::Distance(Flat(load_->transform.position()),
                       Flat(forks.FrontLifter->transform.position())) > 1.2f)
    Reset();
  bool placing = phase_ == Phase::Hold || phase_ == Phase::Lower || phase_ == Phase::Leave;
  if (phase_ != Phase::Choose && (!load_ || (!slot_ && !placing))) Reset();

  Controls out = Decide(forklift, forks, status, dt, lo, hi, pivot);
  char forksAt[48];
  std::snprintf(forksAt, sizeof forksAt, " (forks at %.2f m)", double(ForkY(forks)));
  status += forksAt;
  return out;
}

ForkliftPilot::Controls ForkliftPilot::Decide(vehicle::CarController& forklift, ForkLifter& forks,
                                              std::string& status, float dt, float lo, float hi,
                                              Vec3 pivot) {
  Controls c;
  c.drive.handbrake = true;
  engine::GameObject* load = load_.get();
  engine::GameObject* slot = slot_.get();
  auto slotHigh = [&] { return slotY_ > kDeckHeight; };
  switch (phase_) {
    case Phase::Choose: {
      c.lever = Lever(forks, lo);
      std::vector<engine::GameObject*> slots =
          autopilot::OpenSlots(forklift.transform().position());
      engine::GameObject* best = nullptr;
      for (auto* p : engine::Engine::Get().FindObjectsOfType<TriggerParking>()) {
        engine::GameObject* g = p->gameObject();
        if (!IsLoad(*g)) continue;
        if (!best || engine::Distance(Flat(g->transform.position()), pivot) <
                         engine::Distance(Flat(best->transform.position()), pivot))
          best = g;
      }
      if (!best || slots.empty()) {
        status = forklift.name() + ": waiting for a pallet and an open slot";
        return c;
      }
      load_ = best;
      slot_ = autopilot::OpenSlots(best->transform.position()).front();
      PlanInto(forklift, best->transform.position(), FlatForward(best->transform));
      Begin(Phase::ToPallet, forklift);
      return c;
    }
    case Phase::ToPallet: {
      float pickY = load->transform.position().y + kUnderDeck;
      c.lever = Lever(forks, pickY);
      status = forklift.name() + " forks under " + load->name;
      bool finalLeg = driver_.segment() + 2 >= driver_.path().size();
      if (finalLeg && c.lever != 0 && driver_.path().size() > 2) return c;  // forks first
      c.drive = driver_.Step(forklift);
      if (driver_.arrived() || (finalLeg && !c.drive.handbrake && Stalled(forklift, dt))) {
        pickBase_ = load->transform.position().y;
        Begin(Phase::Lift, forklift);
      }
      return c;
    }
    case Phase::Lift: {
      // Up until the pallet's deck sits on the forks and its runners are clear of the ground.
      c.lever = Lever(forks, pickBase_ + kLiftClear);
      status = forklift.name() + " lifts " + load->name;
      if (c.lever == 0 && phaseTime_ > 0.3f) {
        // Missed it (a fork on a runner): back off and line up again.
        missed_ = load->transform.position().y < pickBase_ + 0.08f;
        driver_.settings.reverse = true;
        Vec3 heading = FlatForward(forklift.transform());
        driver_.settings.arriveRadius = 0.3f;
        driver_.SetPath({pivot, pivot - heading * kBackOut});
        Begin(Phase::BackOut, forklift);
      }
      return c;
    }
    case Phase::BackOut: {
      status = forklift.name() + " backs out with " + load->name;
      c.drive = driver_.Step(forklift);
      if (missed_) c.lever = Lever(forks, load->transform.position().y + kUnderDeck);
      if (driver_.arrived() || Stalled(forklift, dt)) {
        driver_.settings.reverse = false;
        if (missed_) {
          missed_ = false;
          PlanInto(forklift, load->transform.position(), FlatForward(load->transform));
          Begin(Phase::ToPallet, forklift);
          return c;
        }
        PlanInto(forklift, autopilot::SlotCentre(*slot), FlatForward(slot->transform));
        Begin(Phase::ToSlot, forklift);
      }
      return c;
    }
    case Phase::ToSlot: {
      float wantY = slotHigh() ? hi : slotY_ + kLiftClear + 0.1f;
      c.lever = Lever(forks, wantY);
      status = forklift.name() + " carries " + load->name + " to " + slot->name;
      bool finalLeg = driver_.segment() + 2 >= driver_.path().size();
      if (finalLeg && c.lever != 0 && driver_.path().size() > 2) return c;
      c.drive = driver_.Step(forklift);
      bool stalled = finalLeg && !c.drive.handbrake && Stalled(forklift, dt);
      if (driver_.arrived() || stalled) Begin(Phase::Hold, forklift);
      return c;
    }
    case Phase::Hold: {
      status = forklift.name() + " holds " + load->name + " over its slot";
      if (!load->GetComponent<TriggerParking>()) Begin(Phase::Lower, forklift);
      return c;
    }
    case Phase::Lower: {
      status = forklift.name() + " sets " + load->name + " down";
      c.lever = Lever(forks, slotY_ + kUnderDeck + 0.05f);  // the pallet rests, forks free
      if (c.lever == 0 && phaseTime_ > 0.3f) {
        driver_.settings.reverse = true;
        driver_.settings.arriveRadius = 0.3f;
        driver_.SetPath({pivot, pivot - FlatForward(forklift.transform()) * kBackOut});
        Begin(Phase::Leave, forklift);
      }
      return c;
    }
    case Phase::Leave: {
      status = forklift.name() + " backs away";
      // Forks down only once they are out from under the pallet.
      if (engine::Distance(pivot, backFrom_) > kBackOut * 0.7f) c.lever = Lever(forks, lo);
      c.drive = driver_.Step(forklift);
      if (driver_.arrived() || Stalled(forklift, dt)) {
        driver_.settings.reverse = false;
        load_ = {};
        slot_ = {};
        Begin(Phase::Choose, forklift);
      }
      return c;
    }
  }
  return c;
}

}  // namespace game
