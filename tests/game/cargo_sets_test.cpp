// The truck's forklift cargo (set 1) in the shipped gameplay scene: every truck's pallets are shown
// by the chains of the levels that carry them and by no other, and they stand where the forklift
// jobs park their loads, so the swap in levels 8 and 10 is seamless and level 6, whose own pallets
// stand there, shows no second copy.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/assets/assets.h"
#include "engine/scene_file.h"
#include "game/mission/LevelManger.h"
#include "game/mission/ObjectiveHandler.h"
#include "game/mission/TriggerObject.h"

namespace game {
namespace {

using engine::GameObject;

template <class T>
T* Find(const engine::SceneBuild& b) {
  for (auto& r : b.roots)
    if (auto* t = r->GetComponentInChildren<T>(true)) return t;
  return nullptr;
}

TEST(CargoSets, ForkliftPalletsAreShownWhereCarriedAndStandInTheSlots) {
  engine::Assets::Get().LoadFolder((engine::ContentDir() / "assets").string());
  engine::SceneBuilder::ClearCache();
  auto build = engine::SceneBuilder::FromFile(engine::ContentDir() / "scenes" / "gameplay.json");
  ASSERT_TRUE(build.ok()) << build.error;
  auto* lm = Find<LevelManger>(build);
  auto* chain = Find<ObjectiveHandler>(build);
  ASSERT_TRUE(lm && chain);
  ASSERT_EQ(chain->AllObjectives.size(), 11u);

  // Every object each level's chain ever shows.
  auto named = [&](size_t levelIndex) {
    std::set<GameObject*> out;
    for (const auto& o : chain->AllObjectives[levelIndex].All)
      for (const auto& e : o.AsociatedObjects) out.insert(e.AObject.get());
    return out;
  };
  const std::set<size_t> carrying = {4, 7, 9};  // levels 5, 8 and 10

  GameObject* slot1 = lm->Levels[7]->transform.Find("Jobs/Forklift/Slot1")->gameObject();
  GameObject* slot2 = lm->Levels[7]->transform.Find("Jobs/Forklift/Slot2")->gameObject();
  GameObject* jobs = slot1->parent()->parent();
  for (auto& truck : lm->Players) {
    SCOPED_TRACE(truck->name);
    auto* t = truck->GetComponent<TriggerObject>();
    ASSERT_TRUE(t && t->props.size() >= 2);
    GameObject* set1 = t->props[1].get();
    engine::Transform* pallets = set1->transform.Find("Pallets");
    ASSERT_TRUE(pallets);
    EXPECT_FALSE(pallets->gameObject()->activeSelf());
    // The level 6 intro hides and shows set 1's first child again.
    EXPECT_NE(set1->transform.GetChild(0), pallets);
    for (size_t level = 0; level < 11; ++level)
      EXPECT_EQ(named(level).count(pallets->gameObject()), carrying.count(level))
          << "level " << level + 1;

    // Both frames stand at the level's start pose, so truck and job coordinates compare.
    for (auto [name, slot] : {std::pair{"PalletA", slot1}, std::pair{"PalletB", slot2}}) {
      engine::Vec3 pallet = truck->transform.InverseTransformPoint(pallets->Find(name)->position());
      engine::Vec3 spot = jobs->transform.InverseTransformPoint(slot->transform.position());
      EXPECT_NEAR(pallet.x, spot.x, 0.05f) << name;
      EXPECT_NEAR(pallet.z, spot.z, 0.05f) << name;
    }
  }
}

}  // namespace
}  // namespace game
