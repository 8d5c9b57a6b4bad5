/*
 * Builds sound manager objects outside the world, hands them to the engine singly or as whole
 * scenes, and checks playback on two sources: music on the object itself, effects on its child.
 * Playback advances with the engine's ticks, so positions can be predicted, and the headless audio
 * event log shows what was started or stopped. The engine, the store and SoundManager::Instance
 * are shared state, so the fixture resets the engine and reopens the store before and after each
 * test. The last test covers a component that silences the active sources at and below its object.
 */
#include "game/core/SoundManager.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/store/store.h"
#include "game/core/OffAllSounds.h"
#include "game/core/PrefsManager.h"

namespace game {
namespace {

using engine::AudioEvent;
using engine::AudioSource;
using engine::Engine;
using engine::GameObject;

// The length comes from the number of samples, seconds times the clip's sample rate, so a 2 s clip
// holds twice as many samples as its rate.
std::shared_ptr<engine::AudioClip> Clip(const char* name, float seconds, bool loop = false) {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = name;
  c->loop = loop;
  c->samples.assign(size_t(seconds * float(c->sampleRate)), 0.1f);
  return c;
}

struct AwakeProbe : engine::Component {
  bool awoken = false;
  void Awake() override { awoken = true; }
};

// The layout other screens rely on: tag "SoundManager", music source on the object, effects
// source on its first child `resource`.
struct Built {
  // Owns the object only until a test moves it into the engine; the raw pointers stay usable after
  // that, for as long as the object lives.
  std::unique_ptr<GameObject> root;
  SoundManager* manager;
  AudioSource* music;
  AudioSource* effects;
};

Built BuildSoundManager(bool isDeletePrefs = false) {
  Built b;
  b.root = std::make_unique<GameObject>("SoundManager");
  b.root->tag = "SoundManager";
  b.music = b.root->AddComponent<AudioSource>();
  b.music->loop = true;
  b.manager = b.root->AddComponent<SoundManager>();
  auto child = std::make_unique<GameObject>("resource");
  b.effects = child->AddComponent<AudioSource>();
  b.manager->resource = child.get();
  // Under a parent that is not in the world yet: attached without any callbacks, like a scene
  // file's tree.
  Engine::Get().Adopt(std::move(child), b.root.get());
  // Still in time although the component was added above: it wakes only when the root enters the
  // world.
  b.manager->isDeletePrefs = isDeletePrefs;
  b.manager->menuSound = Clip("menu", 4, true);
  b.manager->BgSound = Clip("gameplay", 4, true);
  b.manager->LevelComplete = Clip("jingle", 2);
  b.manager->click = Clip("click", 0.1f);
  return b;
}

// Loads a "scene" made of the given roots, as a scene load would.
void LoadScene(std::vector<std::unique_ptr<GameObject>> roots) {
  Engine::Get().SwitchScene(std::move(roots));
}

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    engine::Store::OpenInMemory();
  }
  void TearDown() override {
    engine::ResetAll();
    engine::Store::OpenInMemory();
  }
  // Ticks at 60 frames per second. The small margin keeps rounding in `t` from adding a frame:
  // 0.05 s gives 3 ticks and 0.08 s gives 5, the last one ending at 0.083 s.
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 1 / 60.f) Engine::Get().Tick(1 / 60.f);
  }
  static std::vector<AudioEvent>& events() { return engine::Audio::Get().headless()->events; }
};

// The sound manager moves itself to the surviving roots while the scene's roots are being
// created; the roots after it must still be created.
TEST_F(SoundManagerTest, SceneRootsAfterTheSoundManagerAreStillCreated) {
  Built first = BuildSoundManager();
  auto other = std::make_unique<GameObject>("Splash");
  AwakeProbe* probe = other->AddComponent<AwakeProbe>();
  std::vector<std::unique_ptr<GameObject>> splash;
  splash.push_back(std::move(first.root));
  splash.push_back(std::move(other));
  LoadScene(std::move(splash));
  EXPECT_EQ(SoundManager::Instance.get(), first.manager);
  EXPECT_TRUE(probe->awoken);
}

TEST_F(SoundManagerTest, DuplicateInALaterSceneIsRemovedWhileTheFirstPlaysOn) {
  Built first = BuildSoundManager();
  // Taken now because `first.root` is empty after the move.
  GameObject* firstObject = first.root.get();
  std::vector<std::unique_ptr<GameObject>> splash;
  splash.push_back(std::move(first.root));
  LoadScene(std::move(splash));

  ASSERT_EQ(SoundManager::Instance.get(), first.manager);
  EXPECT_TRUE(firstObject->survivesSceneChange());
  SoundManager::Instance->PlayAudio(first.manager->menuSound);
  Run(0.5f);

  engine::Store::Get().SetInt("COINSEARNED", 120);
  // With the erase switch on, the 120 coins stored above would be lost if the duplicate went
  // through a normal start-up.
  Built second = BuildSoundManager(/*isDeletePrefs=*/true);
  // A Ref rather than a plain pointer, since it reads empty once the object is destroyed.
  engine::Ref<GameObject> secondObject(second.root.get());
  std::vector<std::unique_ptr<GameObject>> menu;
  menu.push_back(std::move(second.root));
  LoadScene(std::move(menu));
  Run(0.1f);

  EXPECT_EQ(SoundManager::Instance.get(), first.manager);
  EXPECT_FALSE(secondObject) << "the duplicate's object is destroyed";
  EXPECT_EQ(Engine::Get().FindGameObjectsWithTag("SoundManager").size(), 1u);
  EXPECT_TRUE(first.music->isPlaying());
  EXPECT_EQ(first.music->clip->name, "menu");
  // 0.5 s before the scene change plus 0.1 s after it; a restart would read about 0.1.
  EXPECT_NEAR(first.music->time(), 0.6f, 0.05f) << "the music was not restarted";
  EXPECT_EQ(PrefsManager::GetCoinsValue(), 120) << "a duplicate does nothing else, erase included";
}

TEST_F(SoundManagerTest, EditorSwitchErasesTheStoreOnCreation) {
  PrefsManager::SetCoinsValue(300);
  PrefsManager::SetLevelMode(0);
  Built b = BuildSoundManager(/*isDeletePrefs=*/true);
  Engine::Get().Adopt(std::move(b.root));
  EXPECT_EQ(PrefsManager::GetCoinsValue(), 0);
  EXPECT_EQ(PrefsManager::GetLevelMode(), 1);
}

TEST_F(SoundManagerTest, PlayAudioSwitchesTheMusicFromTheBeginning) {
  Built b = BuildSoundManager();
  Engine::Get().Adopt(std::move(b.root));
  b.manager->PlayAudio(b.manager->menuSound);
  Run(1);
  b.manager->PlayAudio(b.manager->BgSound);
  EXPECT_EQ(b.music->clip->name, "gameplay");
  EXPECT_TRUE(b.music->isPlaying());
  EXPECT_NEAR(b.music->time(), 0, 1e-4f);
  // Guards the index size() - 2 below. The log is expected to end with the menu music's stop and
  // the gameplay music's start.
  ASSERT_GE(events().size(), 3u);
  EXPECT_EQ(events()[events().size() - 2].kind, AudioEvent::Stop);
  EXPECT_EQ(events().back().clip, "gameplay");
  EXPECT_FALSE(b.effects->isPlaying()) << "music never lands on the effects source";
}

TEST_F(SoundManagerTest, MusicLoopsAndTheJinglePlaysOnce) {
  Built b = BuildSoundManager();
  Engine::Get().Adopt(std::move(b.root));
  b.manager->PlayAudio(b.manager->BgSound);
  Run(6);
  EXPECT_TRUE(b.music->isPlaying()) << "a 4 s music loop still plays after 6 s";
  // The source was built with loop on and has just looped, so the jingle can end only if looping
  // follows the clip's own flag.
  b.manager->PlayAudio(b.manager->LevelComplete);
  Run(1);
  EXPECT_TRUE(b.music->isPlaying());
  Run(2);
  EXPECT_FALSE(b.music->isPlaying()) << "the 2 s jingle ends instead of repeating";
}

TEST_F(SoundManagerTest, ASecondClickCutsTheFirst) {
  Built b = BuildSoundManager();
  Engine::Get().Adopt(std::move(b.root));
  b.manager->PlayAudio(b.manager->menuSound);
  b.manager->PlayOneShotSounds(b.manager->click);
  Run(0.05f);
  b.manager->PlayOneShotSounds(b.manager->click);
  EXPECT_NEAR(b.effects->time(), 0, 1e-4f) << "the click starts again";
  // Had the first click run on, it would be over by now: 0.05 s plus 5 ticks is 0.13 s, more than
  // its 0.1 s. The restarted one is at 0.083 s and ends during the 3 ticks that follow.
  Run(0.08f);
  EXPECT_TRUE(b.effects->isPlaying()) << "and runs its whole length from the second press";
  Run(0.05f);
  EXPECT_FALSE(b.effects->isPlaying());
  EXPECT_TRUE(b.music->isPlaying());
  int clicks = 0;
  for (auto& e : events()) clicks += e.source == "resource" && e.clip == "click";
  EXPECT_EQ(clicks, 2);
}

TEST_F(SoundManagerTest, MutedSourcesPlayNothing) {
  Built b = BuildSoundManager();
  Engine::Get().Adopt(std::move(b.root));
  // What the main menu's mute does: find by tag, disable exactly the two sources.
  GameObject* found = engine::FindWithTag("SoundManager");
  ASSERT_NE(found, nullptr);
  // Only the two components are switched off; their objects stay active, and the manager can still
  // be called.
  found->GetComponent<AudioSource>()->SetEnabled(false);
  found->children().front()->GetComponent<AudioSource>()->SetEnabled(false);

  b.manager->PlayAudio(b.manager->BgSound);
  b.manager->PlayOneShotSounds(b.manager->click);
  EXPECT_FALSE(b.music->isPlaying());
  EXPECT_FALSE(b.effects->isPlaying());
  for (auto& e : events()) EXPECT_NE(e.kind, AudioEvent::Play) << e.clip;
}

// `Instance` is static and outlives the engine reset. If it did not read empty afterwards, the
// second manager would count as a duplicate and be removed.
TEST_F(SoundManagerTest, InstanceReadsEmptyOnceDestroyedAndANewOneRegisters) {
  Built a = BuildSoundManager();
  Engine::Get().Adopt(std::move(a.root));
  ASSERT_TRUE(SoundManager::Instance);
  engine::ResetAll();
  EXPECT_FALSE(SoundManager::Instance);
  Built b = BuildSoundManager();
  Engine::Get().Adopt(std::move(b.root));
  EXPECT_EQ(SoundManager::Instance.get(), b.manager);
}

TEST_F(SoundManagerTest, OffAllSoundsMutesActiveSourcesBelowIt) {
  GameObject* root = Engine::Get().CreateObject("Cutscene");
  auto* own = root->AddComponent<AudioSource>();
  GameObject* active = Engine::Get().CreateObject("Engine", root);
  auto* activeSrc = active->AddComponent<AudioSource>();
  GameObject* inactive = Engine::Get().CreateObject("Siren", root);
  auto* inactiveSrc = inactive->AddComponent<AudioSource>();
  inactive->SetActive(false);
  for (auto* s : {own, activeSrc, inactiveSrc}) s->volume = 0.8f;

  // Switched off while the component is added, so that its first collection runs at the
  // SetActive(true) below, with the children and volumes already set up.
  root->SetActive(false);
  auto* off = root->AddComponent<OffAllSounds>();
  root->SetActive(true);
  EXPECT_EQ(off->AllAudioSource.size(), 2u);
  EXPECT_EQ(own->volume, 0);
  EXPECT_EQ(activeSrc->volume, 0);
  EXPECT_EQ(inactiveSrc->volume, 0.8f) << "inactive children are left alone";

  // Each activation collects again; nothing is ever given back.
  root->SetActive(false);
  // Active itself but still under an inactive root, so nothing is collected until the root comes
  // back; the count then rises from 2 to 3.
  inactive->SetActive(true);
  EXPECT_EQ(inactiveSrc->volume, 0.8f);
  root->SetActive(true);
  EXPECT_EQ(off->AllAudioSource.size(), 3u);
  EXPECT_EQ(inactiveSrc->volume, 0);
  root->SetActive(false);
  EXPECT_EQ(own->volume, 0);
}

}  // namespace
}  // namespace game
