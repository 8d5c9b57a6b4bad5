// The shipped scenes: every scene in the build list loads, and the gameplay scene carries the
// content the mission controllers index into (a level, start pose, reward and limit for every
// level that can be played; a vehicle with all its trigger parts for every vehicle number).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render_data/render_data.h"
#include "engine/scene_file.h"
#include "game/mission/EnableEffect.h"
#include "game/mission/LevelData.h"
#include "game/mission/LevelManger.h"
#include "game/mission/ObjectiveHandler.h"
#include "game/mission/TimeController.h"
#include "game/mission/TriggerObject.h"
#include "game/mission/UIManagerObject.h"
#include "packages/vehicle/CarController.h"

namespace game {
namespace {

using engine::GameObject;

// Builds scene files into object trees and inspects them without running a frame, so everything is
// seen in the state the content gives it. The scene names come from the build list, and
// SceneBuilder turns each file into a SceneBuild that holds the root objects. Find and Tagged hand
// out raw pointers into that build, so a test keeps the build in a local variable for as long as
// it uses them. The asset folder is loaded once for the suite, before the first build.
std::vector<std::string> BuildList() {
  std::ifstream in(engine::ContentDir() / "build.json");
  // The arguments after the stream mean no callback, throw on malformed JSON, and accept comments
  // in the file.
  auto j = nlohmann::json::parse(in, nullptr, true, true);
  return j.at("scenes").get<std::vector<std::string>>();
}

class MissionScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::Assets::Get().LoadFolder((engine::ContentDir() / "assets").string());
  }
  // Each test builds its scenes afresh instead of relying on what an earlier test left in the
  // builder's cache.
  void SetUp() override { engine::SceneBuilder::ClearCache(); }

  static engine::SceneBuild Load(const std::string& name) {
    return engine::SceneBuilder::FromFile(engine::ContentDir() / "scenes" / (name + ".json"));
  }
  // Tries the roots in order and returns the first match, or null when no root has one; callers
  // assert on the result before using it.
  template <class T>
  static T* Find(const engine::SceneBuild& b) {
    for (auto& r : b.roots) {
      if (auto* t = r->GetComponentInChildren<T>(true)) return t;
    }
    return nullptr;
  }
  // Walks the tree with an explicit stack, root included. Active state is not looked at, which
  // matters because the levels searched here are inactive. The last child is visited first, so the
  // result is not in scene order; callers rely only on the count or check each entry alike.
  static std::vector<GameObject*> Tagged(GameObject* root, const std::string& tag) {
    std::vector<GameObject*> out;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      if (g->tag == tag) out.push_back(g);
      for (auto& c : g->children()) stack.push_back(c.get());
    }
    return out;
  }
};

TEST_F(MissionScene, EverySceneInTheBuildListLoads) {
  auto names = BuildList();
  // Build indices 0..2 are what the game's scene changes name; the ad test scenes follow.
  ASSERT_GE(names.size(), 3u);
  // The size check has to come first, since begin() + 3 would run past the end of a shorter list.
  ASSERT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
            (std::vector<std::string>{"splash", "menu", "gameplay"}));
  for (auto& name : names) {
    auto build = Load(name);
    // An expectation rather than an assertion, so one broken scene does not hide the result of
    // those after it.
    EXPECT_TRUE(build.ok()) << name << ": " << build.error;
  }
}

TEST_F(MissionScene, GameplayHasAnEntryForEveryPlayableLevelAndVehicle) {
  auto build = Load("gameplay");
  ASSERT_TRUE(build.ok()) << build.error;
  auto* lm = Find<LevelManger>(build);
  auto* ui = Find<UIManagerObject>(build);
  auto* tc = Find<TimeController>(build);
  ASSERT_TRUE(lm && ui && tc);

  // Level index 0..10.
  ASSERT_EQ(lm->Levels.size(), 11u);
  ASSERT_EQ(lm->playerposition.size(), 11u);
  ASSERT_EQ(lm->reward.size(), 11u);
  for (size_t i = 0; i < 11; ++i) {
    SCOPED_TRACE("level index " + std::to_string(i));
    GameObject* level = lm->Levels[i].get();
    ASSERT_TRUE(level);
    EXPECT_FALSE(level->activeSelf()) << "the controller activates only the chosen level";
    EXPECT_TRUE(level->GetComponent<LevelData>());
    ASSERT_TRUE(lm->playerposition[i]);
    EXPECT_EQ(lm->playerposition[i]->parent(), level) << "the start pose belongs to its level";
    EXPECT_GT(lm->reward[i], 0);
    auto finish = Tagged(level, "Finish");
    ASSERT_EQ(finish.size(), 1u);
    auto* box = finish[0]->GetComponent<engine::BoxCollider>();
    ASSERT_TRUE(box && box->isTrigger);
    EXPECT_TRUE(finish[0]->GetComponent<EnableEffect>());
    auto failed = Tagged(level, "Failed");
    ASSERT_FALSE(failed.empty());
    for (auto* f : failed) {
      auto* fb = f->GetComponent<engine::BoxCollider>();
      EXPECT_TRUE(fb && fb->isTrigger) << f->name;
    }
  }
  // Start poses differ, so a level is recognised by where the truck stands.
  std::set<std::tuple<float, float, float>> poses;
  for (auto& p : lm->playerposition) {
    engine::Vec3 v = p->transform.position();
    poses.insert({std::round(v.x), std::round(v.z), std::round(p->transform.eulerAngles().y)});
  }
  EXPECT_EQ(poses.size(), 11u);

  // The countdown looks up every stored level 1..19 (20 and above are set back to 1).
  EXPECT_GE(tc->timeToCompleteLevels.size(), 19u);
  for (int limit : tc->timeToCompleteLevels) EXPECT_GT(limit, 0);
  EXPECT_GT(tc->timeForFreeCoin, 0);
  // The statement delay of levels 1, 3, 4 and 6.
  ASSERT_GE(ui->DelayTime.size(), 6u);
  for (int level : {1, 3, 4, 6}) EXPECT_GT(ui->DelayTime[size_t(level - 1)], 0) << level;
  EXPECT_EQ(ui->ObjectiveText, UIManagerObject::DefaultObjectiveText());

  ASSERT_EQ(lm->skybox.size(), 3u);
  EXPECT_EQ(
      (std::set<std::string>{lm->skybox[0]->name, lm->skybox[1]->name, lm->skybox[2]->name}).size(),
      3u);
  EXPECT_EQ(lm->skybox[0]->shader, "sky");
}

// A finish line ends the level whenever the truck crosses it, so it may only be live where the
// chain ends with the drive to it. Where the chain ends with a parking (a bay, a car slot), a live
// finish line down the road would let the truck win without the job: it stays switched off.
TEST_F(MissionScene, TheFinishLineIsLiveOnlyWhereTheChainEndsWithTheDriveToIt) {
  auto build = Load("gameplay");
  ASSERT_TRUE(build.ok()) << build.error;
  auto* lm = Find<LevelManger>(build);
  auto* chains = Find<ObjectiveHandler>(build);
  ASSERT_TRUE(lm && chains);
  ASSERT_EQ(chains->AllObjectives.size(), lm->Levels.size());
  std::set<size_t> driven;
  for (size_t i = 0; i < lm->Levels.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    const auto& chain = chains->AllObjectives[i].All;
    ASSERT_FALSE(chain.empty());
    ASSERT_FALSE(chain.back().AsociatedObjects.empty());
    GameObject* target = chain.back().AsociatedObjects[0].AObject.get();
    ASSERT_TRUE(target);
    bool endsParked = target->CompareTag("park");
    auto finish = Tagged(lm->Levels[i].get(), "Finish");
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_EQ(finish[0]->activeSelf(), !endsParked);
    if (!endsParked) driven.insert(i + 1);
  }
  // The levels whose statements announce a drive to the destination.
  EXPECT_EQ(driven, (std::set<size_t>{2, 5, 7, 8, 10}));
}

TEST_F(MissionScene, NineTrucksWithEveryPartAndTheirOwnLookAndHandling) {
  auto build = Load("gameplay");
  ASSERT_TRUE(build.ok()) << build.error;
  auto* lm = Find<LevelManger>(build);
  ASSERT_TRUE(lm);
  ASSERT_EQ(lm->Players.size(), 9u);
  std::set<std::string> looks;
  // Pairs of motor force and top speed: two trucks may share one of the values, but not both.
  std::set<std::pair<float, float>> handling;
  for (auto& p : lm->Players) {
    ASSERT_TRUE(p);
    SCOPED_TRACE(p->name);
    EXPECT_FALSE(p->activeSelf());
    EXPECT_EQ(p->tag, "Player");
    auto* t = p->GetComponent<TriggerObject>();
    auto* car = p->GetComponent<vehicle::CarController>();
    ASSERT_TRUE(t && car);
    // Loops over the addresses of the members, so they must all have the same type; a new part of
    // another type needs a check of its own.
    for (auto* part : {&t->coinEffect, &t->trailorObject, &t->backHardel, &t->Trailor,
                       &t->scalerObject, &t->cameraView, &t->ObjectAnimate, &t->lapobject})
      EXPECT_TRUE(*part);
    EXPECT_TRUE(t->Trailor->GetComponent<engine::Rigidbody>());
    // Set 3 is the highest one used, hence at least four entries.
    EXPECT_GE(t->props.size(), 4u) << "cargo sets 0, 1 and 3 are shown by the mission scripts";
    for (auto& prop : t->props) EXPECT_TRUE(prop);
    EXPECT_TRUE(t->IsOnce);
    auto* cab = p->transform.Find("Body/Cab")->gameObject()->GetComponent<engine::MeshRenderer>();
    // A truck's look is judged by the name of its cab material, so nine looks need nine
    // differently named materials.
    looks.insert(cab->material->name);
    handling.insert({car->motorForce, car->topSpeed});
  }
  EXPECT_EQ(looks.size(), 9u);
  EXPECT_EQ(handling.size(), 9u);
}

TEST_F(MissionScene, FreeMapHasCoinsNitrousAndStarts) {
  auto build = Load("gameplay");
  ASSERT_TRUE(build.ok()) << build.error;
  auto* lm = Find<LevelManger>(build);
  ASSERT_TRUE(lm && lm->AllCoins);
  EXPECT_FALSE(lm->AllCoins->activeSelf());
  EXPECT_GE(lm->AllCoins->children().size(), 40u);
  for (auto& c : lm->AllCoins->children()) {
    EXPECT_EQ(c->tag, "coin");
    auto* box = c->GetComponent<engine::BoxCollider>();
    EXPECT_TRUE(box && box->isTrigger);
  }
  EXPECT_FALSE(lm->carPositionFreeMode.empty());
  // The pickups are searched under the parent of the coins, so they must stay on the same map
  // object to be found.
  GameObject* map = lm->AllCoins->parent();
  EXPECT_EQ(Tagged(map, "blueNos").size(), 1u);
  EXPECT_EQ(Tagged(map, "yellowNos").size(), 1u);
}

}  // namespace
}  // namespace game
