// Cargo handling: parking in a spot, the forks, falling cargo, the slider bridge and diagnostics.
#include "engine/physics/layer_mask.h"
#include "game/mission/CollectionCheck.h"
#include "game/mission/ForkLifter.h"
#include "game/mission/PropsTrigger.h"
#include "game/mission/TriggerParking.h"
#include "game/world/SliderHandler.h"
#include "objective_fixture.h"

namespace game::testing {
namespace {

using engine::ContactPhase;
using engine::Physics;

// A chain with no scripted steps (level 11), so reports only advance it.
struct ParkingScene {
  // The list holds eleven entries of 5. The tests below advance this chain by at most two steps,
  // so they stay well inside it.
  ChainScene chain{11, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}};
  engine::Image* indicator = nullptr;

  // The bar starts at 0 and is active before the chain begins, so any fill seen later comes from
  // the reports a test sends.
  ParkingScene() {
    GameObject* bar = Make("ParkBar");
    indicator = bar->AddComponent<engine::Image>();
    indicator->SetFillAmount(0);
    bar->SetActive(true);
    chain.Begin();
  }
  // Every piece stands apart, so the physics world adds no reports of its own.
  GameObject* Apart(const std::string& name) {
    // The counter is raised before use, so the first piece stands at x = 20, the second at x = 40
    // and so on, 20 units apart. Place new pieces through this method too: an overlap would let
    // the physics world add reports and upset the exact counts.
    GameObject* g = Make(name);
    g->transform.SetLocalPosition({20.0f * float(++placed), 50, 0});
    return g;
  }
  int placed = 0;
  // The collider is made a trigger and the tag is set before the object goes active. The tag
  // parameter lets a test build a zone that differs from a parking spot by its tag alone.
  GameObject* Spot(const std::string& name, const std::string& tag = "park") {
    GameObject* g = Apart(name);
    g->tag = tag;
    g->AddComponent<engine::BoxCollider>()->isTrigger = true;
    g->SetActive(true);
    return g;
  }
  // A car that is being driven (controller on, body dynamic), or a load with neither.
  GameObject* Parker(const std::string& name, bool withController) {
    // Gravity is off so that a piece hanging at height 50 does not fall while a test lets time
    // run. The shared indicator is assigned before activation, and two parkers from one scene
    // therefore write to the same bar.
    GameObject* g = Apart(name);
    auto* rb = g->AddComponent<engine::Rigidbody>();
    rb->useGravity = false;
    g->AddComponent<engine::BoxCollider>();
    if (withController) g->AddComponent<vehicle::CarController>();
    g->AddComponent<TriggerParking>()->image = indicator;
    g->SetActive(true);
    return g;
  }
  // Sends n Stay reports by hand, with no frame in between. Progress is thus counted in reports,
  // not in seconds, and work put off to the next frame has not happened when this returns. The
  // parking piece goes first, the spot second.
  static void Stay(GameObject* a, GameObject* b, int n) {
    for (int i = 0; i < n; ++i)
      Physics::ReportTrigger(*a->GetComponent<engine::Collider>(),
                             *b->GetComponent<engine::Collider>(), ContactPhase::Stay);
  }
};

using Parking = ObjectiveTest;

// Pins the exact threshold. After 100 reports the fill lies between 0.99 and 1, about 0.01 per
// report, and nothing has parked yet; the next report completes it.
TEST_F(Parking, HundredReportsDoNotParkTheHundredAndFirstDoes) {
  ParkingScene p;
  GameObject* car = p.Parker("Car", true);
  GameObject* spot = p.Spot("Slot");
  ParkingScene::Stay(car, spot, 100);
  EXPECT_LT(p.indicator->fillAmount(), 1.0f);
  EXPECT_GT(p.indicator->fillAmount(), 0.99f);
  EXPECT_EQ(p.chain.handler->Progress, 0);
  EXPECT_TRUE(car->GetComponent<vehicle::CarController>()->enabled());

  // All effects of parking are checked without a tick, so they must happen inside the report
  // itself: the chain moves on, the bar empties, the controller goes off and the body turns
  // kinematic.
  ParkingScene::Stay(car, spot, 1);
  EXPECT_EQ(p.chain.handler->Progress, 1);
  EXPECT_EQ(p.indicator->fillAmount(), 0.0f);
  EXPECT_FALSE(car->GetComponent<vehicle::CarController>()->enabled());
  EXPECT_TRUE(car->GetComponent<engine::Rigidbody>()->isKinematic) << "the car stays put";

  // The spot is destroyed during the tick, so its raw pointer must not be used afterwards. The Ref
  // is taken while the spot still exists and turns false once it is gone.
  engine::Ref<GameObject> spotRef(spot);
  ChainScene::Tick(1);
  EXPECT_FALSE(spotRef) << "the spot is used once";
  EXPECT_EQ(car->GetComponent<TriggerParking>(), nullptr) << "the car parks once";
}

TEST_F(Parking, OnlySpotsTaggedParkCount) {
  ParkingScene p;
  GameObject* car = p.Parker("Car", true);
  // 150 reports are well over the 101 that park a car in a tagged spot, so a fill still at 0 shows
  // that the tag is what keeps these zones out.
  ParkingScene::Stay(car, p.Spot("Ramp", "Untagged"), 150);
  ParkingScene::Stay(car, p.Spot("Finish", "Finish"), 150);
  EXPECT_EQ(p.indicator->fillAmount(), 0.0f);
  EXPECT_EQ(p.chain.handler->Progress, 0);
}

TEST_F(Parking, LeavingASpotKeepsTheFill) {
  ParkingScene p;
  GameObject* car = p.Parker("Car", true);
  GameObject* spot = p.Spot("Slot");
  // 60 reports before leaving and 41 after coming back make 101. The chain can advance only if
  // neither the Exit report nor the two seconds in between took anything off the fill.
  ParkingScene::Stay(car, spot, 60);
  Physics::ReportTrigger(*car->GetComponent<engine::Collider>(),
                         *spot->GetComponent<engine::Collider>(), ContactPhase::Exit);
  ChainScene::Seconds(2);
  ParkingScene::Stay(car, spot, 41);
  EXPECT_EQ(p.chain.handler->Progress, 1);
}

TEST_F(Parking, ASharedIndicatorFillsTogetherAndResetsForBoth) {
  ParkingScene p;
  GameObject* first = p.Parker("FirstCar", true);
  GameObject* second = p.Parker("SecondCar", true);
  GameObject* slotA = p.Spot("SlotA");
  GameObject* slotB = p.Spot("SlotB");
  // The first car brings 60 reports and the second 41, 101 together on one bar. The car whose
  // report fills the bar is the one that parks, so the second is switched off and the first, with
  // the larger share, keeps driving.
  ParkingScene::Stay(first, slotA, 60);
  ParkingScene::Stay(second, slotB, 41);  // the 101st report on the shared bar
  EXPECT_EQ(p.chain.handler->Progress, 1);
  EXPECT_EQ(p.indicator->fillAmount(), 0.0f);
  EXPECT_FALSE(second->GetComponent<vehicle::CarController>()->enabled());
  EXPECT_TRUE(first->GetComponent<vehicle::CarController>()->enabled());

  // Nothing of the earlier 60 is left, because the reset emptied the bar for both cars. 100
  // reports are again one short, and the next one advances the chain to 2.
  ParkingScene::Stay(first, slotA, 100);  // the first car starts again from 0
  EXPECT_EQ(p.chain.handler->Progress, 1);
  ParkingScene::Stay(first, slotA, 1);
  EXPECT_EQ(p.chain.handler->Progress, 2);
}

TEST_F(Parking, ALoadWithoutAControllerIsNotFrozenButStillAdvancesTheChain) {
  ParkingScene p;
  GameObject* load = p.Parker("Pallet", false);
  // Freezing hangs on the controller while the chain does not: the same 101 reports advance it to
  // 1 and leave the body dynamic.
  ParkingScene::Stay(load, p.Spot("TrailerSlot"), 101);
  EXPECT_EQ(p.chain.handler->Progress, 1);
  EXPECT_FALSE(load->GetComponent<engine::Rigidbody>()->isKinematic);
}

TEST_F(Parking, MissingIndicatorIsReportedOnceAndNothingParks) {
  ParkingScene p;
  GameObject* car = p.Parker("Car", true);
  // The image is taken away after the parker went active, so the missing bar is met during the
  // reports. 120 of them would otherwise be enough to park.
  car->GetComponent<TriggerParking>()->image = nullptr;
  engine::LogCapture log;
  ParkingScene::Stay(car, p.Spot("Slot"), 120);
  EXPECT_EQ(p.chain.handler->Progress, 0);
  int errors = 0;
  // Each comparison adds 0 or 1, so this counts the error lines. One error for 120 reports means
  // the message is not repeated with each report.
  for (auto& l : log.lines()) errors += l.level == engine::LogLevel::Error;
  EXPECT_EQ(errors, 1);
}

// Forks move at 0.03 units per second of game time beyond a lever of ±0.4, within ±0.1.
struct ForkCase {
  // The lever sets direction, not speed: 0.41 for 1 s gives 0.03, and full lever for 2 s gives
  // 0.06, the same 0.03 per second.
  float lever;
  float seconds;
  float startHeight;
  // Local height after the run. For the 20 s cases the plain product would be 0.6, so the expected
  // 0.1 and -0.1 come from the limit.
  float expectHeight;
};

using Forks = ObjectiveTest;

TEST_F(Forks, LeverMovesTheForksWithinTheirRange) {
  const ForkCase cases[] = {
      {0.4f, 2, 0, 0},      {-0.4f, 2, 0, 0},      {0.0f, 2, 0.05f, 0.05f},
      {0.41f, 1, 0, 0.03f}, {1.0f, 2, 0, 0.06f},   {-1.0f, 2, 0, -0.06f},
      {1.0f, 20, 0, 0.1f},  {-1.0f, 20, 0, -0.1f}, {-0.5f, 1, 0.1f, 0.07f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("lever " + std::to_string(c.lever) + " for " + std::to_string(c.seconds) + " s");
    // The cases share one test body, so the previous forklift has to be cleared before the next is
    // built under the same names.
    engine::ResetAll();
    GameObject* forklift = Make("Forklift");
    GameObject* forks = Make("Forks", forklift);
    // The sideways and forward offsets start away from the values that moving forks are set to, x
    // = 0 and z = 0.1238635, so that the jump to them can be seen.
    forks->transform.SetLocalPosition({0.2f, c.startHeight, 0.5f});
    GameObject* lever = Make("ForkLever");
    auto* lifter = forklift->AddComponent<ForkLifter>();
    lifter->FrontLifter = forks;
    lifter->slider = lever;
    forks->SetActive(true);
    forklift->SetActive(true);
    SliderHandler::Slider7Val = c.lever;
    ChainScene::Seconds(c.seconds);
    EXPECT_TRUE(lever->activeSelf()) << "the lever shows when the forklift starts";
    EXPECT_NEAR(forks->transform.localPosition().y, c.expectHeight, 1e-3f);
    // The comparison is strict, matching the table: at exactly 0.4 or -0.4 the forks stand still
    // and even their odd starting offset is left alone.
    bool moved = c.lever > 0.4f || c.lever < -0.4f;
    if (moved) {
      EXPECT_EQ(forks->transform.localPosition().x, 0.0f);
      EXPECT_FLOAT_EQ(forks->transform.localPosition().z, 0.1238635f);
    } else {
      EXPECT_EQ(forks->transform.localPosition().z, 0.5f) << "still forks keep their place";
    }
  }
  // The lever value is static and survives a scene reset, so it is put back to 0 here or the next
  // test would start with a pulled lever.
  SliderHandler::Slider7Val = 0;
}

TEST_F(Forks, PausedGameHoldsTheForks) {
  GameObject* forklift = Make("Forklift");
  GameObject* forks = Make("Forks", forklift);
  forklift->AddComponent<ForkLifter>()->FrontLifter = forks;
  forklift->SetActive(true);
  SliderHandler::Slider7Val = 1;
  // With the clock running, a full lever would raise the forks by 0.06 in these two seconds. At
  // time scale 0 no game time passes and the height stays at 0.
  engine::Time::timeScale = 0;
  ChainScene::Seconds(2);
  EXPECT_EQ(forks->transform.localPosition().y, 0.0f);
  SliderHandler::Slider7Val = 0;
}

using SliderBridge = ObjectiveTest;

TEST_F(SliderBridge, HandlersCopyTheirSliderAndTheValuesOutliveTheScene) {
  SliderHandler::Slider7Val = 0;
  SliderHandler::Slider3Val = 0;
  GameObject* canvas = Make("Canvas");
  GameObject* leverObj = Make("ForkLever", canvas);
  auto* lever = leverObj->AddComponent<engine::Slider>();
  // The lever's range is extended below zero before the negative value is set further down.
  lever->minValue = -1;
  auto* other = Make("Other", canvas)->AddComponent<engine::Slider>();
  auto* bridge = canvas->AddComponent<SliderHandler>();
  bridge->slider7 = lever;
  bridge->slider3 = other;
  // The callback names its receiver by object, component and method, so the canvas must carry the
  // SliderHandler. Renaming that method breaks the link without a compile error.
  lever->onValueChanged.push_back({canvas, "SliderHandler", "Slider7Value", {}, false});
  canvas->SetActive(true);

  other->SetValue(0.7f);  // bound to nothing: its value stays out of the statics
  EXPECT_EQ(SliderHandler::Slider3Val, 0.0f);
  lever->SetValue(-0.8f);
  EXPECT_FLOAT_EQ(SliderHandler::Slider7Val, -0.8f);
  // The reset removes the canvas and both sliders, yet the static still reads -0.8. That is why
  // tests using it set it back themselves.
  engine::ResetAll();
  EXPECT_FLOAT_EQ(SliderHandler::Slider7Val, -0.8f);
  SliderHandler::Slider7Val = 0;
}

using FallingCargo = ObjectiveTest;

TEST_F(FallingCargo, EveryTouchOfTheGroundLayersRequestsTheFailureAgain) {
  ChainScene s(5);
  GameObject* cargo = Make("LoadedCar");
  cargo->AddComponent<engine::Rigidbody>()->useGravity = false;
  cargo->AddComponent<engine::BoxCollider>();
  // Only layer 9 counts as ground. The deck below sits on layer 0 and differs from the ground in
  // layer, so its touch must give neither a request nor a log line.
  cargo->AddComponent<PropsTrigger>()->layermask = engine::LayerMask::Of({9});
  cargo->SetActive(true);
  GameObject* ground = Make("Ground");
  // Ground and deck stand 50 units off in opposite directions, which leaves the reports sent by
  // hand as the contacts the cargo gets.
  ground->transform.SetLocalPosition({0, -50, 0});
  ground->layer = 9;
  ground->AddComponent<engine::BoxCollider>();
  ground->SetActive(true);
  GameObject* deck = Make("Deck");
  deck->transform.SetLocalPosition({0, 50, 0});
  deck->layer = 0;
  deck->AddComponent<engine::BoxCollider>();
  deck->SetActive(true);
  auto hit = [&](GameObject* other) {
    Physics::ReportCollision(*cargo->GetComponent<engine::Collider>(),
                             *other->GetComponent<engine::Collider>(), ContactPhase::Enter);
  };

  engine::LogCapture log;
  hit(deck);
  EXPECT_FALSE(s.ui->IsInvoking("LevelFail"));
  EXPECT_TRUE(log.lines().empty());

  // Other delayed calls may already be waiting, so the test compares with this count instead of
  // expecting exactly two.
  size_t pending = Engine::Get().invokes().size();
  hit(ground);
  ChainScene::Tick(6);  // 0.1 s
  hit(ground);
  EXPECT_EQ(Engine::Get().invokes().size(), pending + 2);
  EXPECT_EQ(s.ui->statment, "Drive carefully Dont Let Loaded Cars fall down.");
  ASSERT_GE(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text, "Collision with Ground");
  EXPECT_EQ(log.lines()[1].text, "LevelFail Here");
  // This is 0.55 s after the first touch and 0.45 s after the second. By then the fail menu is up
  // and game time has stopped.
  ChainScene::Seconds(0.45f);
  EXPECT_TRUE(s.failMenu->activeSelf());
  EXPECT_EQ(engine::Time::timeScale, 0);
}

TEST_F(FallingCargo, DiagnosticsOnlyLog) {
  GameObject* probe = Make("Probe");
  probe->AddComponent<engine::BoxCollider>()->isTrigger = true;
  probe->AddComponent<CollectionCheck>();
  probe->SetActive(true);
  GameObject* crate = Make("Crate");
  crate->transform.SetLocalPosition({0, 50, 0});
  crate->AddComponent<engine::BoxCollider>();
  crate->SetActive(true);
  engine::LogCapture log;
  auto& a = *probe->GetComponent<engine::Collider>();
  auto& b = *crate->GetComponent<engine::Collider>();
  Physics::ReportTrigger(a, b, ContactPhase::Enter);
  Physics::ReportCollision(a, b, ContactPhase::Enter);
  // One trigger report and one collision report give exactly two lines, in that order. Only the
  // collision line carries the other object's name.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text, "Trigger Other Object");
  EXPECT_EQ(log.lines()[1].text, "Collision Other Object Crate");
}

}  // namespace
}  // namespace game::testing
