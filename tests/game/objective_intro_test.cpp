// The level intro: its common steps, the level 1, 3 and 6 extras and its removal.
#include "engine/render_data/render_data.h"
#include "game/world/LevelIntro.h"
#include "objective_fixture.h"
#include "packages/spline/SplineController.h"

namespace game::testing {
namespace {

// A level's objective chain with the intro object in front of it. The intro waits for Activate(),
// so a test can first pick out objects. Once the intro may be gone, ask `introRef`: it reads empty
// after the component is destroyed, while the raw `intro` pointer would dangle.
struct IntroScene {
  ChainScene chain;
  GameObject* root = nullptr;
  LevelIntro* intro = nullptr;
  engine::Ref<LevelIntro> introRef;
  engine::Camera* cam = nullptr;
  GameObject* rig = nullptr;
  GameObject* introCar = nullptr;    // ToEnable[0]: follows a curve, its first child shows later
  GameObject* introExtra = nullptr;  // ToEnable[1]
  GameObject* play = nullptr;        // ToDisable[0]
  spline::SplineController* curve = nullptr;

  IntroScene(int level, float delay, float enableDelay) : chain(level) {
    root = Make("Intro");
    GameObject* camObj = Make("IntroCam", root);
    cam = camObj->AddComponent<engine::Camera>();
    rig = Make("Rig", root);
    // Distinct non-zero angles, which the first test expects to find on the camera after
    // activation.
    rig->transform.SetEulerAngles({10, 90, 0});
    introCar = Make("IntroCar", root);
    curve = introCar->AddComponent<spline::SplineController>();
    curve->points = {{0, 0, 0}, {0, 0, 50}};
    // Off at the start, so that enabled() later tells whether the curve step has run.
    curve->SetEnabled(false);
    Make("Driver", introCar);
    introExtra = Make("IntroExtra", root);
    play = Make("PlayHud", root);
    play->SetActive(true);
    camObj->SetActive(true);
    rig->SetActive(true);
    intro = root->AddComponent<LevelIntro>();
    introRef = intro;
    intro->Cam = cam;
    intro->CamDummie = rig;
    intro->DontRotate = true;
    intro->ToEnable = {introCar, introExtra};
    intro->ToDisable = {play};
    intro->delay = delay;
    intro->enableDelay = enableDelay;
  }
  void Activate() { root->SetActive(true); }
};

using Intro = ObjectiveTest;

// `delay` counts from activation and `enableDelay` from the end of that delay: with 2 and 3 the
// chain starts at 2 s and the hand-over comes at 5 s. The checks sit 0.1 s to either side, at 1.9,
// 2.1, 4.9 and 5.1 s.
TEST_F(Intro, CommonStepsStartTheChainAtEndItAndRemoveTheIntro) {
  IntroScene s(2, 2, 3);
  s.Activate();
  EXPECT_TRUE(s.introCar->activeSelf() && s.introExtra->activeSelf());
  engine::Vec3 e = s.cam->transform().eulerAngles();
  EXPECT_NEAR(e.x, 10, 1e-3);
  EXPECT_NEAR(e.y, 90, 1e-3);
  ChainScene::Seconds(1.9f);
  EXPECT_FALSE(s.chain.handler->Started) << "not at activation";
  EXPECT_TRUE(s.play->activeSelf());
  ChainScene::Seconds(0.2f);
  EXPECT_TRUE(s.chain.handler->Started);
  EXPECT_EQ(s.chain.handler->Progress, 0);
  EXPECT_FALSE(s.rig->activeSelf());
  EXPECT_FALSE(s.cam->gameObject()->activeSelf());
  EXPECT_FALSE(s.play->activeSelf());
  EXPECT_TRUE(s.introCar->activeSelf());
  ChainScene::Seconds(2.8f);
  EXPECT_TRUE(s.introRef);
  ChainScene::Seconds(0.2f);
  EXPECT_FALSE(s.introCar->activeSelf() || s.introExtra->activeSelf());
  EXPECT_TRUE(s.play->activeSelf());
  EXPECT_FALSE(s.introRef) << "the intro removes itself";
  EXPECT_TRUE(s.root->activeSelf()) << "its object stays";
  EXPECT_FALSE(s.curve->enabled()) << "level 2 has no curve step";
}

TEST_F(Intro, LevelOneCurveStepRunsBetweenEndItAndTheHandOver) {
  IntroScene s(1, 5, 8);
  s.Activate();
  ChainScene::Seconds(9.9f);
  EXPECT_TRUE(s.chain.handler->Started);
  EXPECT_FALSE(s.curve->enabled());
  ChainScene::Seconds(0.2f);
  EXPECT_TRUE(s.curve->enabled());
  EXPECT_TRUE(s.introCar->transform.GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(s.introExtra->activeSelf());
  ChainScene::Seconds(3);
  EXPECT_FALSE(s.introRef);
}

// The hand-over at 3 + 4 = 7 s comes before the 10 s mark. The test runs on to 11.1 s to show that
// the curve step is dropped along with the intro.
TEST_F(Intro, LevelOneCurveStepDoesNotRunAfterTheHandOver) {
  IntroScene s(1, 3, 4);
  s.Activate();
  ChainScene::Seconds(7.1f);
  ASSERT_FALSE(s.introRef);
  ChainScene::Seconds(4);
  EXPECT_FALSE(s.curve->enabled());
  EXPECT_FALSE(s.introCar->activeSelf());
}

TEST_F(Intro, HandOverDueInTheSameFrameCancelsTheCurveStep) {
  IntroScene s(1, 2, 7.9f);  // hand-over due at 9.9 s, the curve step at 10 s
  s.Activate();
  ChainScene::Seconds(9.7f);
  // At 9.7 s neither is due; the next tick ends at 10.03 s, past both 9.9 and 10.
  ASSERT_TRUE(s.introRef);
  Engine::Get().Tick(0.33f);  // one long frame in which both fall due, the hand-over first
  EXPECT_FALSE(s.curve->enabled());
  EXPECT_FALSE(s.introCar->activeSelf());
  ChainScene::Tick(1);
  EXPECT_FALSE(s.introRef);
}

TEST_F(Intro, LevelThreeStartsTheCurveAfterOneSecond) {
  IntroScene s(3, 5, 5);
  s.Activate();
  ChainScene::Seconds(0.9f);
  EXPECT_FALSE(s.curve->enabled());
  ChainScene::Seconds(0.2f);
  EXPECT_TRUE(s.curve->enabled());
  EXPECT_TRUE(s.introExtra->activeSelf()) << "only level 1 puts the second object away";
}

TEST_F(Intro, LevelSixHidesThePropForTheWholeIntro) {
  IntroScene s(6, 2, 3);
  GameObject* prop = s.chain.props[1]->transform.GetChild(0)->gameObject();
  GameObject* forklift = s.chain.E(5, 0, 1);
  s.Activate();
  EXPECT_FALSE(prop->activeSelf());
  ChainScene::Seconds(2.1f);  // the chain's step 0 shows props[1]; its first child stays hidden
  s.chain.CloseDialog();
  EXPECT_FALSE(prop->activeSelf());
  // Switched off by hand after step 0 has put it to use, so that finding it active at 5.1 s proves
  // the hand-over turned it on.
  forklift->SetActive(false);
  ChainScene::Seconds(2.8f);
  EXPECT_FALSE(prop->activeSelf());
  EXPECT_FALSE(forklift->activeSelf());
  ChainScene::Seconds(0.2f);
  EXPECT_TRUE(prop->activeSelf());
  EXPECT_TRUE(forklift->activeSelf());
}

}  // namespace
}  // namespace game::testing
