// The truck's trigger component on the shipped truck: parts, sound objects and stopping.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "game/mission/LevelManger.h"
#include "game/mission/TriggerObject.h"
#include "game/mission/UIManagerObject.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/ChaseCamera.h"
#include "tests/game/mission_fixture.h"

namespace game {
namespace {

class MissionTrigger : public GameplaySceneTest {
 protected:
  void SetUp() override {
    GameplaySceneTest::SetUp();
    Mission(5, 0, 1);
    LoadGameplay();
    UIManagerObject::instance->DisableObjectivePanel();
    truck_ = LevelManger::instance->selectPlayer.get();
    trigger_ = truck_->GetComponent<TriggerObject>();
    ASSERT_TRUE(trigger_);
  }
  // A bare trigger zone with a tag and nothing else on it.
  engine::Collider* Zone(const char* tag) {
    auto* g = engine::Engine::Get().CreateObject(std::string("Zone") + tag);
    g->tag = tag;
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    return box;
  }
  void Enter(engine::Collider* zone) {
    engine::Physics::ReportTrigger(*truck_->GetComponent<engine::BoxCollider>(), *zone,
                                   engine::ContactPhase::Enter);
  }
  engine::GameObject* truck_ = nullptr;
  TriggerObject* trigger_ = nullptr;
};

TEST_F(MissionTrigger, SoundObjectsAreTheActiveSourcesAtStart) {
  // The engine loop, the tyre squeal, the reverse beeper, the five tyre loops of loose ground and
  // the impact source: the coin effect's source sits on an inactive object.
  ASSERT_EQ(trigger_->allAudioSource.size(), 9u);
  engine::GameObject* engineAudio = trigger_->allAudioSource[0]->gameObject();
  EXPECT_EQ(engineAudio->name, "EngineAudio");
  trigger_->SoundHangler(0);
  EXPECT_FALSE(engineAudio->activeSelf());
  EXPECT_TRUE(truck_->activeSelf());
  trigger_->SoundHangler(1);
  EXPECT_TRUE(engineAudio->activeSelf());
}

TEST_F(MissionTrigger, CargoSetsComeAndGoWithTheRearBarrier) {
  trigger_->MakeVehicleActive(1);
  EXPECT_TRUE(trigger_->props[1]->activeSelf());
  EXPECT_TRUE(trigger_->backHardel->activeSelf());
  trigger_->MakeVehicleActive(3);
  trigger_->MakeVehicleUnActive(3);
  EXPECT_FALSE(trigger_->props[3]->activeSelf());
  EXPECT_FALSE(trigger_->backHardel->activeSelf());
  EXPECT_TRUE(trigger_->props[1]->activeSelf());
  // A set the truck does not have: a warning, the barrier still follows.
  engine::LogCapture log;
  trigger_->MakeVehicleActive(9);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no cargo set 9"));
  EXPECT_TRUE(trigger_->backHardel->activeSelf());
}

TEST_F(MissionTrigger, StoppingSilencesDisablesThenLetsTheCameraAndTruckGo) {
  auto* car = truck_->GetComponent<vehicle::CarController>();
  auto* chase = engine::FindWithTag("MainCamera")->GetComponent<vehicle::ChaseCamera>();
  ASSERT_TRUE(car && chase);
  engine::LogCapture log;
  // A finish line without a finish effect still completes the level.
  Enter(Zone("Finish"));
  EXPECT_FALSE(trigger_->IsOnce);
  EXPECT_TRUE(log.Contains("Audio source length 9"));
  for (auto& source : trigger_->allAudioSource) EXPECT_EQ(source->volume, 0.0f);
  EXPECT_FALSE(car->audioEnabled);
  EXPECT_FALSE(car->enabled());
  EXPECT_TRUE(UIManagerObject::instance->IsInvoking("ShowLevelComplete"));
  Seconds(0.95f);
  EXPECT_TRUE(chase->enabled());
  Seconds(0.1f);
  EXPECT_FALSE(chase->enabled());
  EXPECT_TRUE(truck_->activeSelf());
  Seconds(1.0f);
  EXPECT_FALSE(truck_->activeSelf());
}

TEST_F(MissionTrigger, CollisionsAndUnknownTagsDoNothing) {
  auto* finish = Zone("Finish");
  engine::Physics::ReportCollision(*truck_->GetComponent<engine::BoxCollider>(), *finish,
                                   engine::ContactPhase::Enter);
  Enter(Zone("Untagged"));
  EXPECT_TRUE(trigger_->IsOnce);
  EXPECT_TRUE(truck_->GetComponent<vehicle::CarController>()->enabled());
  EXPECT_FALSE(UIManagerObject::instance->IsInvoking());
  // Coins react every time.
  auto* coin = Zone("coin");
  Enter(coin);
  coin->gameObject()->SetActive(true);
  Enter(coin);
  EXPECT_EQ(LevelManger::instance->coinsCounter, 20);
}

}  // namespace
}  // namespace game
