// PivotJoint: a hitch between two bodies that keeps their anchor points together, turns within
// its limits, and holds only while both bodies are dynamic.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/pivot_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine_fixture.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::PivotJoint;
using engine::Rigidbody;
using engine::Vec3;

class PivotJointTest : public enginetest::EngineTest {
 protected:
  static GameObject* Body(const char* name, Vec3 at, Vec3 size, float mass) {
    GameObject* g = Engine::Get().CreateObject(name);
    g->transform.SetLocalPosition(at);
    auto* rb = g->AddComponent<Rigidbody>();
    rb->mass = mass;
    rb->useGravity = false;
    g->AddComponent<engine::BoxCollider>()->size = size;
    return g;
  }
  static void Seconds(float s) { Frames(int(std::lround(s * 60))); }
};

TEST_F(PivotJointTest, TheTrailerFollowsThroughAStopAndHoldsOnlyWhileBothAreDynamic) {
  GameObject* truck = Body("Truck", {0, 0, 0}, {2, 1, 6}, 6000);
  GameObject* trailer = Body("Trailer", {0, 0, -7}, {2, 1, 6}, 1500);
  auto* joint = trailer->AddComponent<PivotJoint>();
  joint->connectedBody = truck->GetComponent<Rigidbody>();
  joint->anchor = {0, 0, 3.5f};  // half a metre ahead of the trailer, behind the truck
  joint->yawLimit = 30;
  Frames(2);  // one fixed step
  ASSERT_TRUE(joint->holding());

  // Driven forward, then stopped dead: the trailer comes along and stops with it.
  truck->GetComponent<Rigidbody>()->SetVelocity({0, 0, 20});
  Seconds(1);
  EXPECT_NEAR(trailer->GetComponent<Rigidbody>()->velocity().z, 20 * 6000 / 7500.0f, 1.0f);
  truck->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  trailer->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  Seconds(0.5f);
  EXPECT_LT(joint->separation(), 0.05f);
  EXPECT_NEAR(trailer->transform.position().z - truck->transform.position().z, -7, 0.05f);

  // Turned past its yaw limit, the trailer stops at the limit.
  trailer->GetComponent<Rigidbody>()->SetAngularVelocity({0, 3, 0});
  Seconds(1);
  Vec3 f = trailer->transform.forward();
  float yaw = std::atan2(f.x, f.z) * 180 / 3.14159265f;
  EXPECT_LT(std::fabs(yaw), 33);

  // Kinematic: the joint lets go; dynamic again, it takes hold where the bodies are.
  trailer->GetComponent<Rigidbody>()->isKinematic = true;
  Frames(2);
  EXPECT_FALSE(joint->holding());
  trailer->GetComponent<Rigidbody>()->isKinematic = false;
  Frames(2);
  EXPECT_TRUE(joint->holding());
  EXPECT_LT(joint->separation(), 0.05f);

  // The connected body goes away: nothing is held, nothing dangles.
  truck->SetActive(false);
  Frames(2);
  EXPECT_FALSE(joint->holding());
}

}  // namespace
