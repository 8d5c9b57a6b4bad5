/*
 * Exercises the static preference accessors against an in-memory store that is opened anew around
 * each test. One table pairs the integer keys with their default, getter and setter, and the same
 * loops then check the defaults, the round trip and the state after an erase; sound and game mode,
 * a float and a string, are checked beside it. Reading and writing the store directly shows which
 * key an accessor uses.
 */
#include "game/core/PrefsManager.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/store/store.h"

namespace game {
namespace {

using engine::Store;

struct IntKey {
  const char* key;
  int def;
  int (*get)();
  void (*set)(int);
};

// KEY("LEVEL", 1, CurrentLevel) yields the addresses of GetCurrentLevel and SetCurrentLevel, so
// the third argument must match the class's spelling exactly, as in Controlls.
#define KEY(k, d, name)                                      \
  IntKey {                                                   \
    k, d, &PrefsManager::Get##name, &PrefsManager::Set##name \
  }
// "playerFour" appears twice because vehicle five is stored under the same key. The loops still
// hold, since they read each value right after writing it.
const IntKey kIntKeys[] = {
    KEY("LEVEL", 1, CurrentLevel),
    KEY("selectMode", 1, LevelMode),
    KEY("UNLOCKLEVEL", 1, LevelLocking),
    KEY("UNLOCKLEVELSNOW", 1, SnowLevelLocking),
    KEY("UNLOCKLEVELDESERT", 1, DesertLevelLocking),
    KEY("COINSEARNED", 0, CoinsValue),
    KEY("SELECTEDPlayer", 0, SelectedPlayerValue),
    KEY("Quality", 6, GameQuality),
    KEY("Controls", 0, Controlls),
    KEY("policy", 0, PrivacyPolicy),
    KEY("ComeFromSplash", 1, ComeFromSplash),
    KEY("playerOne", 0, PlayerOneState),
    KEY("playerTwo", 0, PlayerTwoState),
    KEY("playerThree", 0, PlayerThreeState),
    KEY("playerFour", 0, PlayerFourState),
    KEY("playerFour", 0, PlayerFiveState),
    KEY("playerSix", 0, PlayerSixState),
    KEY("playerSeven", 0, PlayerSevenState),
    KEY("playerEight", 0, PlayerEightState),
    KEY("playerNine", 0, PlayerNineState),
    KEY("playerTen", 0, PlayerTenState),
};
#undef KEY

class PrefsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { Store::OpenInMemory(); }
  void TearDown() override { Store::OpenInMemory(); }
};

TEST_F(PrefsManagerTest, FreshInstallReadsTheDefaults) {
  for (const auto& k : kIntKeys) EXPECT_EQ(k.get(), k.def) << k.key;
  EXPECT_EQ(PrefsManager::GetSound(), 1.0f);
  EXPECT_EQ(PrefsManager::GetGameMode(), "free");
}

TEST_F(PrefsManagerTest, EachSetterWritesItsKeyUnchangedAndItsGetterSeesItAtOnce) {
  for (int value : {0, 7, -3, 1000000}) {
    for (const auto& k : kIntKeys) {
      SCOPED_TRACE(k.key);
      k.set(value);
      EXPECT_EQ(k.get(), value);
      // -99 is not among the written values, so a key that was never written cannot pass.
      EXPECT_EQ(Store::Get().GetInt(k.key, -99), value) << "stored under its own key, unclamped";
    }
  }
  // 2.5 and -1 must come back as they are, since no range is applied.
  for (float v : {0.0f, 0.37f, 1.0f, 2.5f, -1.0f}) {
    PrefsManager::SetSound(v);
    EXPECT_EQ(PrefsManager::GetSound(), v);
    EXPECT_EQ(Store::Get().GetFloat("sounds", -99), v);
  }
  for (const char* mode : {"challange", "free", "", "Free"}) {
    PrefsManager::SetGameMode(mode);
    EXPECT_EQ(PrefsManager::GetGameMode(), mode);
    EXPECT_EQ(Store::Get().GetString("Mode", "?"), mode);
  }
}

TEST_F(PrefsManagerTest, VehiclesFourAndFiveShareOneUnlock) {
  PrefsManager::SetPlayerFourState(1);
  EXPECT_EQ(PrefsManager::GetPlayerFiveState(), 1);
  PrefsManager::SetPlayerFourState(0);
  PrefsManager::SetPlayerFiveState(1);
  EXPECT_EQ(PrefsManager::GetPlayerFourState(), 1);
  EXPECT_FALSE(Store::Get().HasKey("playerFive"));
  EXPECT_EQ(PrefsManager::GetPlayerSixState(), 0) << "the neighbours are untouched";
  EXPECT_EQ(PrefsManager::GetPlayerThreeState(), 0);
}

// Writes to the store without the setters, so a getter that kept its own copy would return the old
// value.
TEST_F(PrefsManagerTest, ReadsTheStoreEveryTimeAndFollowsAnErase) {
  Store::Get().SetInt("LEVEL", 9);
  EXPECT_EQ(PrefsManager::GetCurrentLevel(), 9);
  // A value of another type under the key reads as the default.
  Store::Get().SetString("selectMode", "2");
  EXPECT_EQ(PrefsManager::GetLevelMode(), 1);
  PrefsManager::SetCoinsValue(500);
  Store::Get().DeleteAll();
  for (const auto& k : kIntKeys) EXPECT_EQ(k.get(), k.def) << k.key;
  EXPECT_EQ(PrefsManager::GetSound(), 1.0f);
}

TEST_F(PrefsManagerTest, CanSitOnAnObjectAndDoesNothing) {
  ASSERT_NE(engine::Registry::Get().Find("PrefsManager"), nullptr);
  engine::ResetAll();
  auto* g = engine::Engine::Get().CreateObject("Prefs");
  EXPECT_NE(g->AddComponent<PrefsManager>(), nullptr);
  engine::Engine::Get().Tick(1 / 60.f);
  EXPECT_FALSE(Store::Get().HasKey("LEVEL"));
  // The fixture renews only the store, so this test empties the engine itself.
  engine::ResetAll();
}

}  // namespace
}  // namespace game
