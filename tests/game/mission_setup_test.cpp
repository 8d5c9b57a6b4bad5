// Mission set-up against the shipped gameplay scene: free starts, the coin respawn loop, the
// level-1 intro hand-over, the scene-binding operations and the second level loader.
#include <gtest/gtest.h>

#include <set>

#include "engine/random.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/time.h"
#include "game/mission/LevelData.h"
#include "game/mission/LevelManger.h"
#include "game/mission/LevelSpawningManager.h"
#include "game/mission/ObjectiveHandler.h"
#include "game/mission/TriggerObject.h"
#include "packages/vehicle/ActivePlayerVehicle.h"
#include "packages/vehicle/ChaseCamera.h"
#include "tests/engine/engine_fixture.h"
#include "tests/game/mission_fixture.h"

namespace game {
namespace {

using engine::Vec3;

// Runs mission set-up and checks which start, truck, camera target and level come out of it.
// MissionSetup uses the shipped scene and reads results from LevelManger's instance, while
// LevelSpawning builds a small scene around a spawner and three templates. Store values, and the
// random seed for free starts, are set before loading because start-up depends on them. Time
// passes only through simulated frames, so the waits are exact frame counts.
float Yaw(engine::GameObject* g) {
  return g->transform.eulerAngles().y;
}

class MissionSetup : public GameplaySceneTest {};

TEST_F(MissionSetup, FreeModeLandsExactlyOnEachOfTheFreeStarts) {
  std::set<int> chosen;
  for (int visit = 0; visit < 60; ++visit) {
    engine::ResetAll();  // which restarts the seed's sequence: each visit gets a seed of its own
    engine::Random::Seed(uint64_t(visit));
    // Trucks cycle through 0..8 and environments through 0..2, so visit 13 drives Truck4 in
    // environment 1.
    Free(visit % 9);
    engine::Store::Get().SetInt("selectMode", visit % 3);
    LoadGameplay();
    auto* lm = LevelManger::instance.get();
    ASSERT_TRUE(lm);
    // Asserted before the cast below, where a negative index would turn into a huge one.
    ASSERT_GE(lm->freeStartIndex, 0);
    engine::GameObject* start = lm->carPositionFreeMode[size_t(lm->freeStartIndex)].get();
    EXPECT_LT(engine::Distance(lm->selectPlayer->transform.position(), start->transform.position()),
              0.01f);
    EXPECT_NEAR(Yaw(lm->selectPlayer.get()), Yaw(start), 0.01f);
    EXPECT_EQ(lm->selectPlayer->name, "Truck" + std::to_string(visit % 9));
    chosen.insert(lm->freeStartIndex);
  }
  // 60 seeds, four starts: every start is reached.
  EXPECT_EQ(chosen.size(), 4u);
}

TEST_F(MissionSetup, ControlAndCameraGoToTheChosenTruck) {
  Mission(5, 0, 6);
  LoadGameplay();
  auto* lm = LevelManger::instance.get();
  auto* car = vehicle::ActivePlayerVehicle::Get();
  ASSERT_TRUE(car);
  EXPECT_EQ(car->gameObject(), lm->selectPlayer.get());
  auto* chase = lm->driveCamera->GetComponent<vehicle::ChaseCamera>();
  EXPECT_EQ(chase->target.get(), lm->selectPlayer.get());
}

TEST_F(MissionSetup, CoinRespawnRunsEveryEightSecondsOfGameTime) {
  Free();
  LoadGameplay();
  auto* lm = LevelManger::instance.get();
  // The statement shown on loading leaves the time scale at 0, in free mode too, so the clock has
  // to be started by hand.
  engine::Time::timeScale = 1;
  auto& coins = lm->AllCoins->children();
  coins[0]->SetActive(false);
  // 474 frames, just short of the 8 s round; the next 12 frames bring the game time to 8.1 s.
  Seconds(7.9f);
  EXPECT_FALSE(coins[0]->activeSelf());
  Seconds(0.2f);
  EXPECT_TRUE(coins[0]->activeSelf());
  coins[0]->SetActive(false);
  coins[1]->SetActive(false);
  // Time scale 0 holds the wait; half speed doubles it.
  engine::Time::timeScale = 0;
  Seconds(20);
  EXPECT_FALSE(coins[0]->activeSelf());
  engine::Time::timeScale = 0.5f;
  // The next round is due at 16 s of game time. 15.6 s at half speed adds 7.8 s to the 8.1 s
  // already run, which makes 15.9 s; the 0.4 s after it adds 0.2 s and passes 16 s.
  Seconds(15.6f);
  EXPECT_FALSE(coins[1]->activeSelf());
  Seconds(0.4f);
  EXPECT_TRUE(coins[0]->activeSelf());
  EXPECT_TRUE(coins[1]->activeSelf());
}

TEST_F(MissionSetup, IntroShotEndsOnTheFirstObjectiveOfLevelOne) {
  Mission(1);
  LoadGameplay();
  auto* lm = LevelManger::instance.get();
  auto* oh = ObjectiveHandler::instance.get();
  ASSERT_TRUE(oh);
  // A first objective of level index 0: its marker and its car.
  auto* marker = engine::Engine::Get().CreateObject("Marker");
  auto* car = engine::Engine::Get().CreateObject("FirstCar");
  // Hidden beforehand, so finding it active later shows that the hand-over switched it on.
  marker->SetActive(false);
  Level level;
  level.All.resize(1);
  // The order matters: after the hand-over the first entry is expected to be shown, and the second
  // to be the chase camera's target.
  level.All[0].AsociatedObjects = {{false, engine::GameObjectRef(marker)},
                                   {false, engine::GameObjectRef(car)}};
  if (oh->AllObjectives.empty())
    oh->AllObjectives.push_back(level);
  else
    oh->AllObjectives[0] = level;

  auto* trigger = lm->selectPlayer->GetComponent<TriggerObject>();
  EXPECT_FALSE(trigger->scalerObject->activeSelf());
  EXPECT_TRUE(trigger->ObjectAnimate->activeSelf());
  // Called directly instead of waiting for the shot to play out.
  lm->MakeCameraAnimate();
  EXPECT_FALSE(lm->Level1Camera->activeSelf());
  EXPECT_TRUE(trigger->scalerObject->activeSelf());
  EXPECT_FALSE(trigger->ObjectAnimate->activeSelf());
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_EQ(lm->driveCamera->GetComponent<vehicle::ChaseCamera>()->target.get(), car);
}

TEST_F(MissionSetup, BindingOperationsOnTheSelectedTruck) {
  Mission(2);
  LoadGameplay();
  auto* lm = LevelManger::instance.get();
  engine::GameObject* truck = lm->selectPlayer.get();
  truck->transform.SetPosition({3, 1, 4});
  truck->transform.SetEulerAngles({80, 123, 170});  // on its side
  // Lifts the truck by 5, from y 1 to 6, keeps x and z, and levels pitch and roll. The resulting
  // yaw is not checked.
  lm->ResetPlayer();
  Vec3 p = truck->transform.position();
  EXPECT_NEAR(p.x, 3, 1e-4);
  EXPECT_NEAR(p.y, 6, 1e-4);
  EXPECT_NEAR(p.z, 4, 1e-4);
  Vec3 e = truck->transform.eulerAngles();
  // Adding 360 before the modulo lets an angle reported as 360 count as 0: 720 mod 360 is 0.
  EXPECT_NEAR(std::fmod(e.x + 360, 360), 0, 0.01);
  EXPECT_NEAR(std::fmod(e.z + 360, 360), 0, 0.01);

  auto* car = vehicle::ActivePlayerVehicle::Get();
  car->nitrous = 40;
  lm->MakeNocZero();
  EXPECT_EQ(car->nitrous, 0);
  // Filled again so that the zero below comes from MakeKinamatic itself and not from the call
  // before.
  car->nitrous = 40;
  lm->MakeKinamatic();
  EXPECT_TRUE(truck->GetComponent<engine::Rigidbody>()->isKinematic);
  EXPECT_EQ(car->nitrous, 0);

  auto* source = lm->GetComponent<engine::AudioSource>();
  ASSERT_TRUE(source);
  lm->RemoveAudioSource();
  // The component is switched off but stays on its object, so the pointer taken earlier can still
  // be read.
  EXPECT_FALSE(source->enabled());
}

// The second level loader, on level templates of its own.
class LevelSpawning : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Store::OpenInMemory();
    engine::Store::Get().DeleteAll();
    // The raw strings are cut around the number: for n = 1 they join to an object named
    // "Template1" with a LevelData component, stored as tpl/level1.
    for (int n = 1; n <= 3; ++n)
      content_.Prefab("tpl/level" + std::to_string(n),
                      R"({"name": "Template)" + std::to_string(n) +
                          R"(", "components": [{"type": "LevelData"}]})");
  }
  // The level must be in the store before this call, since the frame run here starts the spawner
  // and creates the level.
  void LoadSpawner() {
    Load(R"({"objects": [{"name": "Spawner", "components": [{"type": "LevelSpawningManager",
             "levels": ["tpl/level1", "tpl/level2", "tpl/level3"]}]}]})");
    Frames(1);
  }
  // Counts scene roots with exactly this name, so a level created below another object would not
  // be counted.
  static int Count(const std::string& name) {
    int n = 0;
    for (auto& r : engine::Engine::Get().sceneRoots()) n += r->name == name;
    return n;
  }
  enginetest::TempContent content_;
};

TEST_F(LevelSpawning, CreatesTheStoredLevelAndSetsTwentyAndAboveBackToOne) {
  struct Case {
    int stored;
    // 20 and 57 are rewritten to 1 in the store, while 19 and 0 keep their number although they
    // get Template1 as well.
    int storedAfter;
    const char* created;
  } cases[] = {{1, 1, "Template1"},  {3, 3, "Template3"},   {20, 1, "Template1"},
               {57, 1, "Template1"}, {19, 19, "Template1"}, {0, 0, "Template1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stored level " + std::to_string(c.stored));
    // Five of the six cases expect Template1, so the instance of the case before must be gone for
    // the count of 1 to hold.
    engine::ResetAll();
    engine::Store::Get().SetInt("LEVEL", c.stored);
    LoadSpawner();
    EXPECT_EQ(engine::Store::Get().GetInt("LEVEL"), c.storedAfter);
    EXPECT_EQ(Count(c.created), 1);
    auto* made = Obj(std::string("/") + c.created);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->GetComponent<LevelData>());
  }
}

TEST_F(LevelSpawning, ReplayCreatesAnotherInstance) {
  engine::Store::Get().SetInt("LEVEL", 2);
  LoadSpawner();
  // Replay adds a level without removing the one made at start, hence two instances.
  Obj("/Spawner")->GetComponent<LevelSpawningManager>()->Replay();
  EXPECT_EQ(Count("Template2"), 2);
}

}  // namespace
}  // namespace game
