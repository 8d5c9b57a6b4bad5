// The level complete dialog: payment once when it opens, the unlock of the environment's next
// level, the time taken, the jingle, and the next / replay buttons that reload the scene.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/scene_file.h"
#include "engine/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/widgets.h"
#include "game/core/PrefsManager.h"
#include "game/core/SoundManager.h"
#include "game/mission/LevelCompleteScript.h"
#include "game/mission/LevelManger.h"
#include "game/world/CounterUp.h"

namespace game {
namespace {

using engine::Engine;
using engine::GameObject;
using engine::GameObjectRef;
using engine::SceneManager;
using engine::Store;
using engine::Text;

namespace fs = std::filesystem;

// Drives the level complete dialog through a small hand-built scene and checks what it stores,
// shows and plays. A test writes the played level, coins and balance first, then activates the
// dialog and runs one frame, because the payout happens on opening. Results are read back through
// PrefsManager, the dialog's texts and the headless audio log. Table tests rebuild the whole
// fixture for each row, since a dialog that has already paid does not pay again.
std::shared_ptr<engine::AudioClip> Clip(const char* name) {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = name;
  c->samples.assign(22050, 0.1f);
  return c;
}

// Searches the whole headless event log by object name and clip name. Order and count are not
// checked, so a clip played twice also passes.
bool Heard(engine::AudioEvent::Kind kind, const std::string& source, const std::string& clip) {
  for (auto& e : engine::Audio::Get().headless()->events)
    if (e.kind == kind && e.source == source && e.clip == clip) return true;
  return false;
}

class LevelCompleteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    Store::OpenInMemory();

    // A one-object scene at build index 2 stands in for the gameplay scene, so a reload can be
    // seen: the fixture's objects go and "Reloaded" comes.
    savedBuildList = SceneManager::buildList();
    // Both globals are saved before they are replaced below, so TearDown can put them back.
    savedContent = engine::ContentDir();
    content = fs::temp_directory_path() / ("complete_payout_" + std::to_string(::getpid()));
    fs::create_directories(content / "scenes");
    // The temporary stream closes at the end of this statement, so the scene is fully written
    // before LoadImmediately reads it.
    std::ofstream(content / "scenes" / "probe_gameplay.json")
        << R"({"objects":[{"name":"Reloaded"}]})";
    engine::SetContentDir(content);
    // Only the third name has a scene file; its position gives it build index 2.
    SceneManager::SetBuildList({"probe_splash", "probe_menu", "probe_gameplay"});
    ASSERT_TRUE(SceneManager::LoadImmediately(2)) << SceneManager::lastError();

    // Sound manager: music on its own object, effects on its first child.
    auto* sm = Engine::Get().CreateObject("SoundManager");
    sm->tag = "SoundManager";
    sm->AddComponent<engine::AudioSource>();
    auto* effects = Engine::Get().CreateObject("resource", sm);
    effects->AddComponent<engine::AudioSource>();
    sound = sm->AddComponent<SoundManager>();
    sound->resource = effects;
    sound->LevelComplete = Clip("jingle");
    sound->click = Clip("click");

    // The mission controller is only read here; it stays inactive and is registered by hand.
    auto* gm = Engine::Get().CreateObject("GameManager");
    gm->SetActive(false);
    manager = gm->AddComponent<LevelManger>();
    // The entry for a level is at level - 1: level 3 pays reward[2] = 300, level 11 pays the last
    // entry, 1100, and level 15 lies past the table.
    for (int i = 0; i < 11; ++i) manager->reward.push_back(100 * (i + 1));
    LevelManger::instance = manager;
    auto* truck = Engine::Get().CreateObject("Truck");
    clock = truck->AddComponent<CounterUp>();
    clock->timer = "01:05";
    // The clock is stopped because the opening test expects exactly "01:05" after a frame has run.
    clock->stopTimer = true;
    manager->selectPlayer = truck;

    loading = Engine::Get().CreateObject("Loading");
    loading->SetActive(false);
    dialog = Engine::Get().CreateObject("LevelComplete");
    // Inactive while its references are wired, so that Open() is what sets the script going.
    dialog->SetActive(false);
    complete = dialog->AddComponent<LevelCompleteScript>();
    complete->allcoin = Engine::Get().CreateObject("TotalValue", dialog)->AddComponent<Text>();
    complete->timetocompleteLevel =
        Engine::Get().CreateObject("TimeValue", dialog)->AddComponent<Text>();
    next = Engine::Get().CreateObject("Next", dialog);
    complete->nextbutton = next;
    complete->LOADING = loading;
  }
  // A clean fixture for the next case of a table (restores what SetUp changed first).
  void Fresh() {
    // Calling SetUp alone would save the probe list and the temporary folder as the originals, and
    // the last TearDown would then leave them in place.
    TearDown();
    SetUp();
  }
  void TearDown() override {
    engine::ResetAll();
    engine::SetContentDir(savedContent);
    SceneManager::SetBuildList(savedBuildList);
    fs::remove_all(content);
    // A new in-memory store keeps balances and unlocks from reaching the next test.
    Store::OpenInMemory();
  }

  // Stored state before the dialog opens.
  void Played(int env, int level, int coinsPickedUp, int balance) {
    // Must run before Open(), which pays from these values. The picked-up coins live on the
    // mission controller, not in the stored balance.
    PrefsManager::SetLevelMode(env);
    PrefsManager::SetCurrentLevel(level);
    PrefsManager::SetCoinsValue(balance);
    manager->coinsCounter = coinsPickedUp;
  }
  void Open() {
    // Activation and one frame together cover the opening; the tests do not tell apart which of
    // the two does the work.
    dialog->SetActive(true);
    Engine::Get().Tick(1 / 60.f);
  }
  // Field order follows the environment numbers 0, 1 and 2. Comparing all three at once also
  // catches a write to the wrong environment.
  struct Unlocks {
    int normal, snow, desert;
    friend bool operator==(const Unlocks&, const Unlocks&) = default;
  };
  static void SetUnlocks(Unlocks u) {
    PrefsManager::SetLevelLocking(u.normal);
    PrefsManager::SetSnowLevelLocking(u.snow);
    PrefsManager::SetDesertLevelLocking(u.desert);
  }
  static Unlocks StoredUnlocks() {
    return {PrefsManager::GetLevelLocking(), PrefsManager::GetSnowLevelLocking(),
            PrefsManager::GetDesertLevelLocking()};
  }

  std::vector<std::string> savedBuildList;
  fs::path savedContent, content;
  // Non-owning pointers into the engine's scene. SetUp sets them again, and those to scene objects
  // must not be used after a reload.
  SoundManager* sound = nullptr;
  LevelManger* manager = nullptr;
  CounterUp* clock = nullptr;
  GameObject* loading = nullptr;
  GameObject* dialog = nullptr;
  GameObject* next = nullptr;
  LevelCompleteScript* complete = nullptr;
};

TEST_F(LevelCompleteTest, OpeningPaysRewardPlusCoinsShowsTimeAndBalanceAndPlaysTheJingle) {
  Played(/*env*/ 1, /*level*/ 3, /*picked up*/ 40, /*balance*/ 250);
  Open();
  EXPECT_EQ(complete->reward, 300);
  EXPECT_EQ(PrefsManager::GetCoinsValue(), 250 + 300 + 40);
  // The text shows the new balance, not the 340 earned in this level.
  EXPECT_EQ(complete->allcoin->text, "590");
  EXPECT_EQ(complete->timetocompleteLevel->text, "01:05") << "the truck's CounterUp string";
  EXPECT_TRUE(next->activeSelf());
  EXPECT_TRUE(Heard(engine::AudioEvent::Play, "SoundManager", "jingle"));
  EXPECT_TRUE(sound->GetComponent<engine::AudioSource>()->isPlaying());
}

// A level at or above the stored value raises that value by one; a lower level leaves it alone.
// With 4 stored, playing level 9 gives 5, not 10. The stored values mostly differ between
// environments, so an unlock that lands in the wrong one shows up.
TEST_F(LevelCompleteTest, UnlocksTheNextLevelOnlyOfTheCurrentEnvironmentAndOnlyFromTheTop) {
  struct Case {
    const char* what;
    int env, level;
    Unlocks before, after;
  };
  const Case cases[] = {
      {"normal, highest unlocked", 0, 4, {4, 7, 2}, {5, 7, 2}},
      {"snow, highest unlocked", 1, 7, {4, 7, 2}, {4, 8, 2}},
      {"desert, highest unlocked", 2, 2, {4, 7, 2}, {4, 7, 3}},
      {"snow, a replayed lower level", 1, 3, {4, 7, 2}, {4, 7, 2}},
      {"normal, above the stored value still adds only 1", 0, 9, {4, 7, 2}, {5, 7, 2}},
      {"normal, no upper bound here", 0, 11, {11, 1, 1}, {12, 1, 1}},
      {"unknown environment unlocks nothing", 3, 4, {4, 4, 4}, {4, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    SetUnlocks(c.before);
    Played(c.env, c.level, 20, 1000);
    Open();
    EXPECT_EQ(StoredUnlocks(), c.after);
    // Snow level 7, for example, ends at 1000 + 700 + 20 = 1720, and a replayed level or an
    // unknown environment is paid by the same sum.
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 1000 + 100 * c.level + 20) << "it pays either way";
  }
}

TEST_F(LevelCompleteTest, NextButtonIsHiddenFromLevelTen) {
  for (int level : {9, 10, 11}) {
    SCOPED_TRACE(level);
    Fresh();
    Played(0, level, 0, 0);
    Open();
    // The reward table covers all three levels, so the level number alone decides here: 9 shows
    // the button, 10 and 11 hide it.
    EXPECT_EQ(next->activeSelf(), level < 10);
  }
}

TEST_F(LevelCompleteTest, NextAndReplayStoreTheLevelReloadTheSceneAndPayNothingMore) {
  struct Case {
    const char* button;
    int level, levelAfter;
  };
  for (const Case& c : {Case{"next", 4, 5}, Case{"replay", 4, 4}, Case{"replay", 10, 10}}) {
    SCOPED_TRACE(std::string(c.button) + " from level " + std::to_string(c.level));
    Fresh();
    SetUnlocks({4, 1, 1});
    Played(0, c.level, 30, 500);
    Open();
    // Taken after opening, so the later comparison isolates what the button itself does. The same
    // holds for the unlocks: level 4 has already raised normal from 4 to 5 by now.
    const int paid = PrefsManager::GetCoinsValue();
    ASSERT_EQ(paid, 500 + 100 * c.level + 30);
    const Unlocks unlocked = StoredUnlocks();
    // The reference turns false once its object is destroyed; the raw dialog pointer could not be
    // tested after the reload.
    GameObjectRef oldDialog = dialog;

    std::string(c.button) == "next" ? complete->NextButtonEvent() : complete->ReplayButtonEvent();
    // These checks need the old objects, so they come before the tick that replaces the scene.
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(PrefsManager::GetCurrentLevel(), c.levelAfter);
    EXPECT_TRUE(Heard(engine::AudioEvent::Play, "resource", "click"));

    Engine::Get().Tick(1 / 60.f);  // the load switches at the end of the frame
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2) << "the same scene again";
    EXPECT_FALSE(oldDialog) << "the old scene is gone";
    EXPECT_NE(Engine::Get().Find("/Reloaded"), nullptr);
    EXPECT_TRUE(SoundManager::Instance) << "the sound manager survives";
    EXPECT_EQ(PrefsManager::GetCoinsValue(), paid) << "leaving pays nothing more";
    EXPECT_EQ(StoredUnlocks(), unlocked);
  }
}

TEST_F(LevelCompleteTest, ShowingTheDialogAgainInTheSameVisitDoesNotPayTwice) {
  Played(0, 2, 10, 0);
  Open();
  // Level 2 pays 200 plus 10 coins; a second payment would make it 420.
  ASSERT_EQ(PrefsManager::GetCoinsValue(), 210);
  dialog->SetActive(false);  // UIManagerObject.HideLevelComplete
  Open();                    // and a second pending ShowLevelComplete
  EXPECT_EQ(PrefsManager::GetCoinsValue(), 210);
  EXPECT_EQ(complete->allcoin->text, "210");
}

TEST_F(LevelCompleteTest, FaultyContentOrABalanceAtTheLimitNeitherCrashesNorWraps) {
  // A level past the reward table pays only the coins; a vehicle without a clock shows no time.
  Played(0, 15, 20, 100);
  // This object has no CounterUp. The text is preset to a marker so that any overwrite, even with
  // an empty string, is noticed.
  manager->selectPlayer = Engine::Get().CreateObject("Forklift");
  complete->timetocompleteLevel->text = "--:--";
  Open();
  EXPECT_EQ(PrefsManager::GetCoinsValue(), 120);
  EXPECT_EQ(complete->timetocompleteLevel->text, "--:--");

  Fresh();
  // Level 1 would add 100 + 50 to a balance that has room for only 10 more, so the sum has to be
  // limited before it overflows an int.
  Played(0, 1, 50, INT_MAX - 10);
  Open();
  EXPECT_EQ(PrefsManager::GetCoinsValue(), INT_MAX) << "saturates instead of turning negative";
}

}  // namespace
}  // namespace game
