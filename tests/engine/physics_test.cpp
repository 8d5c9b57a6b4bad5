// The physics world: bodies, static colliders, triggers, layers, constraints, time scale and
// activation, driven frame by frame the way the game runs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/pivot_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/time.h"
#include "engine_fixture.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::Collision;
using engine::Engine;
using engine::GameObject;
using engine::Physics;
using engine::Rigidbody;
using engine::Vec3;

// Writes every report it receives, with the other object's name.
class Probe : public engine::Component {
 public:
  // Holds enters and exits in order. Stays come once per step and are only counted, which keeps
  // the list short.
  std::vector<std::string> log;
  // The latest enter or stay; an exit leaves it as it was.
  Collision last;
  int triggerStays = 0, collisionStays = 0;
  void OnTriggerEnter(Collider& o) override { log.push_back("trigger-enter " + o.name()); }
  void OnTriggerStay(Collider&) override { ++triggerStays; }
  void OnTriggerExit(Collider& o) override { log.push_back("trigger-exit " + o.name()); }
  void OnCollisionEnter(const Collision& c) override {
    last = c;
    log.push_back("collision-enter " + c.gameObject->name);
  }
  void OnCollisionStay(const Collision& c) override {
    last = c;
    ++collisionStays;
  }
  void OnCollisionExit(const Collision& c) override {
    log.push_back("collision-exit " + c.gameObject->name);
  }
  // Compares whole entries, so the name must match completely.
  int Count(const std::string& entry) const {
    return int(std::count(log.begin(), log.end(), entry));
  }
};

class PhysicsTest : public enginetest::EngineTest {
 protected:
  static BoxCollider* AddBox(GameObject* g, Vec3 size, bool trigger = false) {
    auto* c = g->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    return c;
  }
  // A static box whose top face is at y = 0.
  static GameObject* Ground(int layer = 0) {
    GameObject* g = Engine::Get().CreateObject("Ground");
    g->layer = layer;
    g->transform.SetLocalPosition({0, -0.5f, 0});
    AddBox(g, {200, 1, 200});
    return g;
  }
  static GameObject* Crate(const std::string& name, Vec3 at, int layer = 0, float mass = 10) {
    GameObject* g = Engine::Get().CreateObject(name);
    g->layer = layer;
    g->transform.SetLocalPosition(at);
    auto* rb = g->AddComponent<Rigidbody>();
    rb->mass = mass;
    AddBox(g, {1, 1, 1});
    return g;
  }
  static int64_t Steps() { return Physics::stats().steps; }
  static void Seconds(float s) { Frames(int(std::lround(s * 60))); }
};

TEST_F(PhysicsTest, BoxFallsAndRestsOnStaticGround) {
  Ground();
  GameObject* crate = Crate("Crate", {0, 3, 0});
  auto* probe = crate->AddComponent<Probe>();
  Seconds(2);
  EXPECT_NEAR(crate->transform.position().y, 0.5f, 0.03f);
  EXPECT_EQ(probe->Count("collision-enter Ground"), 1);
  EXPECT_EQ(probe->Count("collision-exit Ground"), 0);
  // The fall of 2.5 m takes about 0.71 s, which leaves nearly 1.3 s on the ground, or some 64
  // steps. The bound of 50 leaves room for settling.
  EXPECT_GT(probe->collisionStays, 50);
  ASSERT_GT(probe->last.contactCount, 0);
  EXPECT_EQ(probe->last.rigidbody, nullptr);            // the ground is static
  EXPECT_GT(probe->last.GetContact(0).normal.y, 0.9f);  // pointing from the ground to the crate
}

TEST_F(PhysicsTest, ReportsReachBothObjectsAndTheBodysObjectWithTheChildCollider) {
  Ground();
  GameObject* car = Engine::Get().CreateObject("Car");
  car->transform.SetLocalPosition({0, 2, 0});
  car->AddComponent<Rigidbody>()->mass = 100;
  GameObject* bumper = Engine::Get().CreateObject("Bumper", car);
  bumper->transform.SetLocalPosition({0, -0.5f, 0});
  BoxCollider* part = AddBox(bumper, {2, 0.5f, 4});
  auto* onCar = car->AddComponent<Probe>();
  auto* onBumper = bumper->AddComponent<Probe>();
  auto* onGround = Engine::Get().Find("Ground")->AddComponent<Probe>();
  Seconds(2);
  EXPECT_EQ(onCar->Count("collision-enter Ground"), 1);
  EXPECT_EQ(onBumper->Count("collision-enter Ground"), 1);
  ASSERT_EQ(onGround->Count("collision-enter Bumper"), 1);
  EXPECT_EQ(onGround->last.collider, part);
  EXPECT_EQ(onGround->last.rigidbody, car->GetComponent<Rigidbody>());
  EXPECT_EQ(part->attachedRigidbody(), car->GetComponent<Rigidbody>());
  // The part sits 0.5 below the body's origin: the body rests with its origin at 0.75.
  EXPECT_NEAR(car->transform.position().y, 0.75f, 0.03f);
}

TEST_F(PhysicsTest, AddingAndRemovingABodyMovesItsCollidersBetweenStaticAndDynamic) {
  Ground();
  GameObject* crate = Engine::Get().CreateObject("Crate");
  crate->transform.SetLocalPosition({0, 3, 0});
  GameObject* lid = Engine::Get().CreateObject("Lid", crate);
  BoxCollider* box = AddBox(lid, {1, 1, 1});
  Seconds(0.5f);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  EXPECT_EQ(crate->transform.position().y, 3);  // static: it stays

  auto* rb = crate->AddComponent<Rigidbody>();
  Seconds(0.1f);
  EXPECT_EQ(box->attachedRigidbody(), rb);
  Seconds(2);
  EXPECT_NEAR(crate->transform.position().y, 0.5f, 0.03f);

  engine::Destroy(rb);
  Frames(1);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  EXPECT_EQ(Physics::stats().bodies, 0);
  EXPECT_EQ(Physics::stats().staticColliders, 2);
}

TEST_F(PhysicsTest, KinematicBodyStaysWherePutAndMovesWithItsTransform) {
  Ground();
  GameObject* lift = Crate("Lift", {0, 2, 0});
  auto* rb = lift->GetComponent<Rigidbody>();
  rb->isKinematic = true;
  Seconds(1);
  EXPECT_EQ(lift->transform.position().y, 2.0f);

  // Moved by its transform, it carries a crate sitting on it.
  lift->transform.SetLocalScale({1, 1, 1});
  lift->GetComponent<BoxCollider>()->size = {4, 0.5f, 4};
  GameObject* crate = Crate("Crate", {0, 2.8f, 0});
  Seconds(1);
  float restY = crate->transform.position().y;
  EXPECT_NEAR(restY, 2.75f, 0.05f);
  for (int i = 0; i < 60; ++i) {
    lift->transform.SetLocalPosition(lift->transform.localPosition() + Vec3{0, 1.0f / 60, 0});
    Frames(1);
  }
  EXPECT_NEAR(lift->transform.position().y, 3.0f, 1e-4f);
  EXPECT_NEAR(crate->transform.position().y, restY + 1.0f, 0.1f);
  engine::RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1.5f, 10, 1.5f}, {0, -1, 0}, &hit));
  EXPECT_EQ(hit.gameObject(), lift);
  EXPECT_NEAR(hit.point.y, 3.25f, 1e-3f);

  // Made dynamic at run time, it falls.
  rb->isKinematic = false;
  Seconds(2);
  EXPECT_NEAR(lift->transform.position().y, 0.25f, 0.05f);
}

TEST_F(PhysicsTest, TriggerReportsEnterOnceThenOneStayPerStepThenExit) {
  GameObject* zone = Engine::Get().CreateObject("Zone");
  zone->transform.SetLocalPosition({0, 0, 10});
  AddBox(zone, {4, 4, 4}, true);
  auto* onZone = zone->AddComponent<Probe>();
  GameObject* crate = Crate("Crate", {0, 0, 0});
  auto* rb = crate->GetComponent<Rigidbody>();
  rb->useGravity = false;
  auto* onCrate = crate->AddComponent<Probe>();
  Frames(1);
  rb->SetVelocity({0, 0, 5});

  int64_t entered = -1;
  while (onCrate->Count("trigger-enter Zone") == 0 && engine::Time::time < 5) Frames(1);
  entered = Steps();
  EXPECT_EQ(onCrate->triggerStays, 0);
  EXPECT_EQ(onZone->Count("trigger-enter Crate"), 1);
  // The crate passes through (a trigger does not push) and leaves on the far side.
  while (onCrate->Count("trigger-exit Zone") == 0 && engine::Time::time < 10) Frames(1);
  int64_t stays = Steps() - entered - 1;  // the exit step reports no stay
  EXPECT_EQ(onCrate->triggerStays, stays);
  EXPECT_EQ(onZone->triggerStays, stays);
  EXPECT_EQ(onCrate->Count("trigger-enter Zone"), 1);
  EXPECT_EQ(onZone->Count("trigger-exit Crate"), 1);
  EXPECT_NEAR(rb->velocity().z, 5, 1e-3f);
  // 5 m wide (4 + the crate's 1) at 5 m/s: about 50 steps inside.
  EXPECT_NEAR(double(stays), 50, 2);
}

// The crate is placed at its resting height inside the zone. The step of the enter is the starting
// point and not a stay, so 101 further steps must give exactly 101 stays.
TEST_F(PhysicsTest, Resting101StepsInsideATriggerGives101Stays) {
  Ground();
  GameObject* zone = Engine::Get().CreateObject("Spot");
  AddBox(zone, {4, 4, 4}, true);
  GameObject* crate = Crate("Crate", {0, 0.5f, 0});
  auto* probe = crate->AddComponent<Probe>();
  Frames(1);  // no fixed step yet at 1/60 s
  while (probe->Count("trigger-enter Spot") == 0) Frames(1);
  int64_t start = Steps();
  while (Steps() < start + 101) Frames(1);
  EXPECT_EQ(probe->triggerStays, 101);
}

// A body at rest falls asleep and keeps its reports; whatever touches, moves or takes away what
// it rests on wakes it, and it reports what happens then.
TEST_F(PhysicsTest, SleepingBodiesKeepTheirReportsAndWakeWhenDisturbed) {
  EXPECT_TRUE(Physics::sleeping()) << "on unless turned off";
  GameObject* ground = Ground();
  GameObject* zone = Engine::Get().CreateObject("Spot");
  AddBox(zone, {4, 4, 4}, true);
  GameObject* crate = Crate("Crate", {0, 0.5f, 0});
  auto* rb = crate->GetComponent<Rigidbody>();
  auto* probe = crate->AddComponent<Probe>();
  Seconds(4);
  ASSERT_TRUE(rb->IsSleeping()) << "a crate at rest for seconds sleeps";
  // Asleep in the trigger and on the ground: one stay of each per step goes on.
  int trig = probe->triggerStays, coll = probe->collisionStays;
  int64_t start = Steps();
  Seconds(1);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_EQ(probe->triggerStays - trig, Steps() - start);
  EXPECT_EQ(probe->collisionStays - coll, Steps() - start);

  // A box dropped on it wakes it; both report the enter.
  GameObject* falling = Crate("Falling", {0, 3, 0});
  auto* fallingProbe = falling->AddComponent<Probe>();
  while (fallingProbe->Count("collision-enter Crate") == 0 && Steps() < start + 500) Frames(1);
  EXPECT_EQ(probe->Count("collision-enter Falling"), 1);
  EXPECT_FALSE(rb->IsSleeping());
  Engine::Get().Destroy(falling);
  Seconds(4);
  ASSERT_TRUE(rb->IsSleeping());

  // The trigger moved away from the sleeping crate: it exits.
  zone->transform.SetLocalPosition({50, 0, 0});
  Frames(3);
  EXPECT_EQ(probe->Count("trigger-exit Spot"), 1);

  // Moved by game code: it wakes and falls from where it was put.
  crate->transform.SetLocalPosition({0, 2, 0});
  Frames(2);
  EXPECT_FALSE(rb->IsSleeping());
  Seconds(4);
  ASSERT_TRUE(rb->IsSleeping());
  EXPECT_NEAR(crate->transform.position().y, 0.5f, 0.05f);

  // Pushed: it wakes and moves.
  rb->AddForce({0, 0, 3}, engine::ForceMode::VelocityChange);
  EXPECT_FALSE(rb->IsSleeping());
  Seconds(1);
  EXPECT_GT(crate->transform.position().z, 0.5f);
  Seconds(4);
  ASSERT_TRUE(rb->IsSleeping());

  // The ground taken away: it wakes and falls.
  float y = crate->transform.position().y;
  Engine::Get().Destroy(ground);
  Seconds(1);
  EXPECT_LT(crate->transform.position().y, y - 1);
  EXPECT_EQ(probe->Count("collision-exit Ground"), 1);
}

// Whatever acts on a sleeping body wakes it: a driven wheel, a kinematic mover, forks rising
// under it, a joint to a body that is pushed. Each case starts from everything asleep.
TEST_F(PhysicsTest, SleepingBodiesWakeWhenActedOn) {
  auto allAsleep = [](std::initializer_list<Rigidbody*> bodies) {
    for (int i = 0; i < 600; ++i) {
      bool all = true;
      for (Rigidbody* rb : bodies) all = all && rb->IsSleeping();
      if (all) return true;
      Frames(1);
    }
    return false;
  };

  {  // A parked car on four wheels sleeps; a driven wheel wakes it and it drives off.
    engine::ResetAll();
    Ground();
    GameObject* car = Crate("Car", {0, 0.8f, 0}, 0, 800);
    car->GetComponent<BoxCollider>()->size = {1.6f, 0.5f, 3.6f};
    std::vector<engine::WheelCollider*> wheels;
    for (Vec3 at : {Vec3{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}}) {
      GameObject* w = Engine::Get().CreateObject("Wheel", car);
      w->transform.SetLocalPosition(at);
      auto* wc = w->AddComponent<engine::WheelCollider>();
      wc->radius = 0.35f;
      wc->suspensionDistance = 0.3f;
      wc->spring = 30000;
      wc->damper = 3000;
      wheels.push_back(wc);
    }
    auto* rb = car->GetComponent<Rigidbody>();
    ASSERT_TRUE(allAsleep({rb})) << "a parked car falls asleep on its wheels";
    float z = car->transform.position().z;
    for (auto* w : wheels) w->motorTorque = 400;
    Seconds(1);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_GT(car->transform.position().z, z + 0.3f);
  }

  {  // A kinematic mover walks into a sleeping crate: the crate wakes, reports it and is pushed.
    engine::ResetAll();
    Ground();
    GameObject* crate = Crate("Crate", {0, 0.5f, 0});
    auto* probe = crate->AddComponent<Probe>();
    GameObject* mover = Engine::Get().CreateObject("Mover");
    mover->transform.SetLocalPosition({-3, 0.6f, 0});
    mover->AddComponent<Rigidbody>()->isKinematic = true;
    AddBox(mover, {1, 1.2f, 1});
    auto* rb = crate->GetComponent<Rigidbody>();
    ASSERT_TRUE(allAsleep({rb}));
    for (int i = 0; i < 120; ++i) {
      mover->transform.SetLocalPosition(mover->transform.localPosition() + Vec3{2.0f / 60, 0, 0});
      Frames(1);
    }
    // Pushed along in bumps: each touch an enter, then its exit.
    std::vector<std::string> touches;
    for (auto& entry : probe->log)
      if (entry.find("Mover") != std::string::npos) touches.push_back(entry);
    ASSERT_FALSE(touches.empty());
    for (size_t i = 0; i < touches.size(); ++i)
      EXPECT_EQ(touches[i], i % 2 == 0 ? "collision-enter Mover" : "collision-exit Mover") << i;
    EXPECT_GT(crate->transform.position().x, 0.5f);
  }

  {  // Forks (a solid child of a heavy lifter) rise under a sleeping pallet and lift it.
    engine::ResetAll();
    Ground();
    GameObject* lifter = Crate("Lifter", {0, 0.5f, 0}, 0, 3000);
    GameObject* forks = Engine::Get().CreateObject("Forks", lifter);
    forks->transform.SetLocalPosition({0, -0.2f, 1.5f});
    AddBox(forks, {1, 0.1f, 2});
    GameObject* pallet = Crate("Pallet", {0, 0.5f, 1.8f}, 0, 50);
    pallet->GetComponent<BoxCollider>()->size = {1, 0.4f, 1};
    auto* rb = pallet->GetComponent<Rigidbody>();
    ASSERT_TRUE(allAsleep({rb, lifter->GetComponent<Rigidbody>()}));
    float y = pallet->transform.position().y;
    for (int i = 0; i < 60; ++i) {
      forks->transform.SetLocalPosition(forks->transform.localPosition() + Vec3{0, 0.5f / 60, 0});
      Frames(1);
    }
    Seconds(0.5f);
    EXPECT_GT(pallet->transform.position().y, y + 0.35f) << "the pallet rides up on the forks";
  }

  {  // A trailer hitched to a sleeping truck wakes with it when the truck is pulled away.
    engine::ResetAll();
    Ground();
    GameObject* truck = Crate("Truck", {0, 0.5f, 2}, 0, 2000);
    GameObject* trailer = Crate("Trailer", {0, 0.5f, -0.2f}, 0, 1000);
    auto* hitch = truck->AddComponent<engine::PivotJoint>();
    hitch->connectedBody = trailer->GetComponent<Rigidbody>();
    hitch->anchor = {0, 0, -1.1f};
    hitch->yawLimit = 60;
    auto* truckBody = truck->GetComponent<Rigidbody>();
    auto* trailerBody = trailer->GetComponent<Rigidbody>();
    ASSERT_TRUE(allAsleep({truckBody, trailerBody}));
    ASSERT_TRUE(hitch->holding());
    float z = trailer->transform.position().z;
    for (int i = 0; i < 60; ++i) {
      truckBody->AddForce({0, 0, 20000});
      Frames(1);
    }
    EXPECT_FALSE(trailerBody->IsSleeping());
    EXPECT_GT(trailer->transform.position().z, z + 0.5f) << "the trailer follows";
    EXPECT_LT(hitch->separation(), 0.05f);
  }
}

// Pairs nobody listens to are skipped, yet a listener still hears the next stay once it is added
// between steps, or during a step by another pair's callback (in the same step).
TEST_F(PhysicsTest, ListenersAddedToQuietRestingBodiesHearTheirStays) {
  struct AddsProbe : engine::Component {
    GameObject* to = nullptr;
    Probe* added = nullptr;
    void OnCollisionStay(const Collision&) override {
      if (!added) added = to->AddComponent<Probe>();
    }
  };
  Ground();
  GameObject* first = Crate("First", {-2, 0.5f, 0});
  GameObject* quiet = Crate("Quiet", {2, 0.5f, 0});
  Seconds(3);
  ASSERT_TRUE(quiet->GetComponent<Rigidbody>()->IsSleeping());

  auto* late = first->AddComponent<Probe>();
  int64_t start = Steps();
  Seconds(0.5f);
  EXPECT_EQ(late->collisionStays, Steps() - start) << "one stay a step from the next step on";
  EXPECT_EQ(late->Count("collision-enter Ground"), 0) << "the touch began before it listened";

  auto* adder = first->AddComponent<AddsProbe>();
  adder->to = quiet;
  start = Steps();
  while (Steps() == start) Frames(1);
  ASSERT_NE(adder->added, nullptr);
  EXPECT_EQ(adder->added->collisionStays, 1) << "the pair after it in the same step reaches it";
}

TEST_F(PhysicsTest, CollisionMatrixAndLayerMasks) {
  constexpr int kGround = 8, kCargo = 9, kGhost = 10;
  Ground(kGround);
  // Set in one order and read back in the other: ignoring a pair of layers works both ways.
  Physics::IgnoreLayerCollision(kGhost, kGround);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kGround, kGhost));
  EXPECT_FALSE(Physics::GetLayerCollisionMask(kGhost).Contains(kGround));

  GameObject* cargo = Crate("Cargo", {0, 2, 0}, kCargo);
  // Stays on layer 0 as the control: a crate on an ordinary layer still lands on the ground.
  GameObject* other = Crate("Other", {5, 2, 0}, 0);
  GameObject* ghost = Crate("Ghost", {-5, 2, 0}, kGhost);
  auto* onCargo = cargo->AddComponent<Probe>();
  auto* onOther = other->AddComponent<Probe>();
  auto* onGhost = ghost->AddComponent<Probe>();
  Seconds(2);
  // A receiver that cares about the ground layer sees it on the report.
  engine::LayerMask groundOnly = engine::LayerMask::Of({kGround});
  // Stops before the last report is read if there was none.
  ASSERT_EQ(onCargo->Count("collision-enter Ground"), 1);
  EXPECT_TRUE(groundOnly.Contains(onCargo->last.gameObject->layer));
  EXPECT_FALSE(groundOnly.Contains(cargo->layer));
  EXPECT_EQ(onOther->Count("collision-enter Ground"), 1);
  // An ignored pair passes through and reports nothing.
  EXPECT_TRUE(onGhost->log.empty());
  EXPECT_LT(ghost->transform.position().y, -5);

  // Ray casts honour the mask and skip triggers unless asked.
  engine::RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, &hit, 100, engine::LayerMask::Of({kCargo})));
  EXPECT_EQ(hit.gameObject(), cargo);
  // The ray starts above the cargo and meets it first, but the mask leaves it out, so the ground
  // behind it is the hit.
  EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, &hit, 100, groundOnly));
  EXPECT_EQ(hit.gameObject()->name, "Ground");
  // A length of 5 from y = 10 ends at y = 5, well above the ground at 0.
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, &hit, 5, groundOnly));
}

TEST_F(PhysicsTest, FreezingXAndZKeepsABodyOnAMovingTiltedDeck) {
  auto run = [](int constraints) {
    engine::ResetAll();
    GameObject* deck = Engine::Get().CreateObject("Deck");
    deck->transform.SetEulerAngles({0, 0, 30});  // a slope it would slide down
    auto* deckBody = deck->AddComponent<Rigidbody>();
    deckBody->isKinematic = true;
    AddBox(deck, {6, 0.2f, 6});
    GameObject* car = Engine::Get().CreateObject("LoadedCar", deck);
    car->transform.SetLocalPosition({0, 0.6f, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->mass = 800;
    rb->constraints = constraints;
    AddBox(car, {1, 1, 2});
    for (int i = 0; i < 180; ++i) {
      deck->transform.SetLocalPosition(deck->transform.localPosition() +
                                       Vec3{0, 0, 4.0f / 60});  // the truck drives on
      Frames(1);
    }
    return deck->transform.InverseTransformPoint(car->transform.position());
  };
  Vec3 frozen = run(engine::constraints::kFreezePositionX | engine::constraints::kFreezePositionZ);
  EXPECT_EQ(10, engine::constraints::kFreezePositionX | engine::constraints::kFreezePositionZ);
  EXPECT_NEAR(frozen.x, 0, 0.05f);
  EXPECT_NEAR(frozen.z, 0, 0.05f);
  EXPECT_NEAR(frozen.y, 0.6f, 0.1f);
  Vec3 loose = run(engine::constraints::kNone);
  EXPECT_GT(std::fabs(loose.x), 3.0f);  // slid off the side
}

TEST_F(PhysicsTest, TimeScaleZeroFreezesTheWorld) {
  Ground();
  GameObject* crate = Crate("Crate", {0, 5, 0});
  // After half a second the crate has fallen about 1.2 of its 4.5 m. It is frozen in mid-air with
  // speed on it, so both a lost velocity and further movement would show.
  Seconds(0.5f);
  float y = crate->transform.position().y;
  Vec3 v = crate->GetComponent<Rigidbody>()->velocity();
  int64_t steps = Steps();
  engine::Time::timeScale = 0;
  Seconds(2);
  EXPECT_EQ(Steps(), steps);
  // Exact comparisons, because no step may run at all.
  EXPECT_EQ(crate->transform.position().y, y);
  EXPECT_EQ(crate->GetComponent<Rigidbody>()->velocity().y, v.y);
  engine::Time::timeScale = 1;
  Seconds(0.5f);
  EXPECT_LT(crate->transform.position().y, y);
}

TEST_F(PhysicsTest, DeactivatingRemovesBodiesAndReactivatingPutsThemWhereTheTransformSays) {
  Ground();
  GameObject* crate = Crate("Crate", {0, 0.5f, 0});
  Seconds(0.5f);
  EXPECT_EQ(Physics::stats().bodies, 1);
  crate->SetActive(false);
  EXPECT_EQ(Physics::stats().bodies, 0);
  engine::RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, &hit));
  EXPECT_EQ(hit.gameObject()->name, "Ground");
  crate->transform.SetLocalPosition({3, 4, 0});
  Seconds(1);
  EXPECT_EQ(crate->transform.position().y, 4);  // nothing moves it while inactive
  crate->SetActive(true);
  Frames(2);
  ASSERT_TRUE(Physics::Raycast({3, 10, 0}, {0, -1, 0}, &hit));
  EXPECT_EQ(hit.gameObject(), crate);
  EXPECT_GT(hit.point.y, 3.5f);
  Seconds(2);
  EXPECT_NEAR(crate->transform.position().x, 3, 0.01f);
  EXPECT_NEAR(crate->transform.position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, DisabledCollidersAndWheelsLetGo) {
  Ground();
  GameObject* cart = Engine::Get().CreateObject("Cart");
  cart->transform.SetLocalPosition({0, 1, 0});
  cart->AddComponent<Rigidbody>()->mass = 400;
  BoxCollider* body = AddBox(cart, {1.6f, 0.4f, 3});
  std::vector<engine::WheelCollider*> wheels;
  for (float x : {-0.7f, 0.7f})
    for (float z : {-1.2f, 1.2f}) {
      GameObject* w = Engine::Get().CreateObject("Wheel", cart);
      w->transform.SetLocalPosition({x, 0, z});
      auto* wc = w->AddComponent<engine::WheelCollider>();
      wc->radius = 0.35f;
      wc->suspensionDistance = 0.3f;
      wheels.push_back(wc);
    }
  Seconds(3);
  // Held up by the springs: 981 N a wheel on 35000 N/m is 2.8 cm of a 30 cm travel.
  float riding = cart->transform.position().y;
  EXPECT_NEAR(riding, 0.35f + 0.3f - 0.028f, 0.02f);
  for (auto* w : wheels) EXPECT_TRUE(w->isGrounded());
  EXPECT_NEAR(cart->GetComponent<Rigidbody>()->velocity().y, 0, 0.01f);

  for (auto* w : wheels) w->SetEnabled(false);
  Seconds(2);
  EXPECT_NEAR(cart->transform.position().y, 0.2f, 0.03f);  // down on its own box
  for (auto* w : wheels) EXPECT_FALSE(w->isGrounded());

  body->SetEnabled(false);  // nothing holds it now
  Seconds(1);
  EXPECT_LT(cart->transform.position().y, -1);
}

// A coin-like trigger switched off by the report it raises.
class Collector : public engine::Component {
 public:
  int taken = 0;
  void OnTriggerEnter(Collider& other) override {
    ++taken;
    other.gameObject()->SetActive(false);
  }
};

TEST_F(PhysicsTest, ReportsSurviveObjectsDeactivatedOrDestroyedByTheirHandlers) {
  GameObject* truck = Crate("Truck", {0, 0, 0});
  truck->GetComponent<Rigidbody>()->useGravity = false;
  auto* collector = truck->AddComponent<Collector>();
  std::vector<GameObject*> coins;
  for (int i = 0; i < 3; ++i) {
    GameObject* coin = Engine::Get().CreateObject("coin");
    coin->transform.SetLocalPosition({0, 0, 0.2f * float(i)});
    AddBox(coin, {0.5f, 0.5f, 0.5f}, true);
    coins.push_back(coin);
  }
  GameObject* doomed = Engine::Get().CreateObject("Doomed");
  AddBox(doomed, {0.5f, 0.5f, 0.5f}, true);
  struct SelfDestroy : engine::Component {
    void OnTriggerEnter(Collider&) override { engine::Destroy(gameObject()); }
  };
  doomed->AddComponent<SelfDestroy>();
  Seconds(1);
  EXPECT_EQ(collector->taken, 4);  // three coins and the one that destroys itself
  for (auto* c : coins) EXPECT_FALSE(c->activeSelf());
  EXPECT_EQ(Engine::Get().Find("Doomed"), nullptr);
  EXPECT_EQ(Physics::stats().touchingPairs, 0);

  // Shown again while the truck is still there, a coin pays again.
  coins[0]->SetActive(true);
  Seconds(0.1f);
  EXPECT_EQ(collector->taken, 5);
}

// The reports are delivered inside the calls, without a frame. They take the same route as real
// ones: the body's object and the child with the collider both hear of it, and the other side is
// told "Body", the object that has the collider.
TEST_F(PhysicsTest, SyntheticReportsReachTheSameReceiversAsRealOnes) {
  GameObject* car = Engine::Get().CreateObject("Car");
  car->AddComponent<Rigidbody>()->isKinematic = true;
  GameObject* body = Engine::Get().CreateObject("Body", car);
  BoxCollider* carBox = AddBox(body, {1, 1, 1});
  GameObject* spot = Engine::Get().CreateObject("Spot");
  BoxCollider* spotBox = AddBox(spot, {1, 1, 1}, true);
  auto* onCar = car->AddComponent<Probe>();
  auto* onBody = body->AddComponent<Probe>();
  auto* onSpot = spot->AddComponent<Probe>();
  onCar->SetEnabled(false);  // reports reach disabled behaviours too
  Physics::ReportTrigger(*carBox, *spotBox, engine::ContactPhase::Enter);
  Physics::ReportTrigger(*carBox, *spotBox, engine::ContactPhase::Stay);
  // One of the boxes is a trigger, but the kind of report follows the function called and not the
  // collider.
  Physics::ReportCollision(*carBox, *spotBox, engine::ContactPhase::Exit);
  for (Probe* p : {onCar, onBody}) {
    EXPECT_EQ(p->Count("trigger-enter Spot"), 1);
    EXPECT_EQ(p->triggerStays, 1);
    EXPECT_EQ(p->Count("collision-exit Spot"), 1);
  }
  EXPECT_EQ(onSpot->Count("trigger-enter Body"), 1);
  EXPECT_EQ(onSpot->Count("collision-exit Body"), 1);
}

// Runs one pile twice from a fresh world. The columns are 0.7 m and 0.3 m apart and the crates 1 m
// wide, so they land on each other and collide a lot, and a difference in contact order or
// leftover state would spread quickly.
TEST_F(PhysicsTest, SameInputsGiveTheSameWorld) {
  auto run = [] {
    engine::ResetAll();
    Ground();
    for (int i = 0; i < 30; ++i)
      Crate("Crate", {float(i % 3) * 0.7f, 1 + float(i) * 1.1f, float(i % 5) * 0.3f});
    Seconds(4);
    std::vector<float> state;
    for (auto* rb : Engine::Get().FindObjectsOfType<Rigidbody>()) {
      Vec3 p = rb->transform().position();
      engine::Quat q = rb->transform().rotation();
      // Seven numbers per body, three for the position and four for the rotation.
      state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return state;
  };
  std::vector<float> first = run();
  std::vector<float> second = run();
  ASSERT_EQ(first.size(), 30u * 7);
  // Compares without a tolerance and body by body, so it also needs the search to list the bodies
  // in the same order both times.
  EXPECT_EQ(first, second);
}

TEST_F(PhysicsTest, SceneFilesSetPhysicsFields) {
  Load(R"({ "objects": [
    { "name": "Ramp", "layer": 8, "position": [0, 1, 0],
      "components": [ { "type": "BoxCollider", "size": [4, 0.2, 8], "center": [0, 0.1, 0] } ] },
    { "name": "Box", "position": [0, 5, 0], "components": [
      { "type": "Rigidbody", "mass": 20, "constraints": 10, "isKinematic": true },
      { "type": "BoxCollider", "isTrigger": true } ] } ] })");
  auto* rb = Obj("Box")->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->mass, 20);
  EXPECT_EQ(rb->constraints, 10);
  EXPECT_TRUE(Obj("Box")->GetComponent<BoxCollider>()->isTrigger);
  engine::RaycastHit hit;
  // The ray comes down through the box at y = 5 and has to pass it because it is a trigger. It
  // then meets the ramp at 1 + 0.1 + 0.1 = 1.2: position, centre offset and half the height.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, &hit));
  EXPECT_EQ(hit.gameObject()->name, "Ramp");
  EXPECT_NEAR(hit.point.y, 1.2f, 1e-4f);
}

}  // namespace

// Queries within one frame skip the full sync while nothing moved: whatever did move, arrive or
// change frames since must still be where the scene says.
TEST_F(PhysicsTest, RaysInOneFrameSeeEveryMoveAndArrivalSinceTheLastRay) {
  Ground();
  GameObject* wall = Engine::Get().CreateObject("Wall");
  wall->transform.SetLocalPosition({0, 1, 10});
  AddBox(wall, {4, 2, 1});
  Frames(1);
  engine::RaycastHit hit;
  const engine::Vec3 from{0, 1, 0}, ahead{0, 0, 1};
  ASSERT_TRUE(Physics::Raycast(from, ahead, &hit, 50));
  EXPECT_NEAR(hit.distance, 9.5f, 0.01f);
  ASSERT_TRUE(Physics::Raycast(from, ahead, &hit, 50));  // nothing moved: the same answer
  EXPECT_NEAR(hit.distance, 9.5f, 0.01f);

  wall->transform.SetLocalPosition({0, 1, 5});  // moved, same frame
  ASSERT_TRUE(Physics::Raycast(from, ahead, &hit, 50));
  EXPECT_NEAR(hit.distance, 4.5f, 0.01f);

  GameObject* post = Engine::Get().CreateObject("Post");  // arrives, same frame
  post->transform.SetLocalPosition({0, 1, 2});
  AddBox(post, {1, 2, 1});
  ASSERT_TRUE(Physics::Raycast(from, ahead, &hit, 50));
  EXPECT_EQ(hit.gameObject(), post);

  post->GetComponent<BoxCollider>()->isTrigger = true;  // an edit without a move: next frame
  Frames(1);
  ASSERT_TRUE(Physics::Raycast(from, ahead, &hit, 50));
  EXPECT_EQ(hit.gameObject(), wall);
}
