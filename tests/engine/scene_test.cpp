// Scene files and prefabs: field values, references, bindings, refused input, and loading scenes
// through the build list (synchronous, asynchronous, by name).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_file.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "engine/ui/widgets.h"
#include "tests/engine/engine_fixture.h"

namespace scene_test {
using namespace engine;

// Loads scene JSON into a live engine and checks the objects, fields, references and bindings that
// come out. Holder, whose registered operations record their arguments, is the usual probe. Scenes
// tests work from inline text or temporary content files, while Loads adds a three-entry build
// list and counts frames as loads progress and switch. The engine and the registry are shared by
// the whole process, and this counter sums Awake calls over all Holders, so it has to be zeroed
// before each test or table row that reads it.
int g_awakes = 0;

// Carries no data. It gives references and searches a second type to tell apart from Holder, so
// tests only ask whether it is there and on which object.
class Marker : public Component {};

// The members from number to list are registered as scene fields. Those from hits down are not, so
// a scene cannot set them, and they change only when an operation is called. That makes them a
// record of which bindings ran, in what order and with what argument.
class Holder : public Component {
 public:
  int number = 0;
  float ratio = 0;
  bool flag = false;
  std::string text;
  Vec3 offset;
  Color tint;
  GameObjectRef target;
  // A scene writes this as an object path, optionally followed by # and a component type. Without
  // the # part the field's own type decides which component of that object is meant.
  Ref<Holder> peer;
  Ref<Marker> marker;
  std::vector<GameObjectRef> list;

  int hits = 0;
  std::vector<int> ints;
  std::vector<float> floats;
  std::vector<std::string> said;
  std::vector<std::string> taken;

  void Awake() override { ++g_awakes; }
  void Hit() { ++hits; }
  void AddInt(int v) { ints.push_back(v); }
  // Leaves ratio alone and only records the argument, so repeated calls can be seen one by one.
  void SetRatio(float v) { floats.push_back(v); }
  void Say(std::string s) { said.push_back(std::move(s)); }
  // Stores the name rather than the pointer, so the record stays readable after the object is
  // destroyed, and a null argument shows up as a word.
  void Take(GameObject* g) { taken.push_back(g ? g->name : "null"); }
};

// Marker has nothing to fill in, but it still needs registering so that scene files can name it as
// a component type.
HAULER_COMPONENT(Marker) {}
HAULER_COMPONENT(Holder) {
  // These strings are the names that scenes, overrides and bindings use. Renaming one breaks the
  // JSON in the tests, since an unknown field or operation is refused.
  t.Field("number", &Holder::number)
      .Field("ratio", &Holder::ratio)
      .Field("flag", &Holder::flag)
      .Field("text", &Holder::text)
      .Field("offset", &Holder::offset)
      .Field("tint", &Holder::tint)
      .Field("target", &Holder::target)
      .Field("peer", &Holder::peer)
      .Field("marker", &Holder::marker)
      .Field("list", &Holder::list)
      .Op("Hit", &Holder::Hit)
      .Op("AddInt", &Holder::AddInt)
      .Op("SetRatio", &Holder::SetRatio)
      .Op("Say", &Holder::Say)
      .Op("Take", &Holder::Take);
}

class Scenes : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Zeroed after the base set-up, so nothing that wakes during it is counted.
    g_awakes = 0;
  }
  // Uses EXPECT, because the ASSERT macros return without a value and cannot stand in a function
  // that returns one. A missing object is reported here; an object that has no Holder gives null
  // silently, so a caller that dereferences the result relies on the scene text having put one
  // there.
  static Holder* HolderAt(const std::string& path) {
    GameObject* g = Engine::Get().Find(path);
    EXPECT_NE(g, nullptr) << path;
    return g ? g->GetComponent<Holder>() : nullptr;
  }
  static std::string NameOf(const GameObjectRef& r) { return r ? r->name : "null"; }
  // Climbs through the parents and puts each name in front: Deep under Other gives "/Deep", then
  // "/Other/Deep". Null gives the word "null", so a failed lookup shows as a readable mismatch and
  // not as a crash.
  static std::string PathOf(GameObject* g) {
    std::string p;
    for (; g; g = g->parent()) p = "/" + g->name + p;
    return p.empty() ? "null" : p;
  }
};

TEST_F(Scenes, FieldValuesAndObjectProperties) {
  Load(R"({
    // comments are allowed
    "objects": [
      { "name": "A", "tag": "Player", "layer": 8, "active": false,
        "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
        "components": [ { "type": "Holder", "number": -4, "ratio": 2, "flag": true,
                          "text": "héllo", "offset": [0.5, 0, -1], "tint": "#ff000080" },
                        { "type": "Holder", "enabled": false, "tint": [0, 1, 0] } ] }
    ]
  })");
  GameObject* a = Engine::Get().sceneRoots().at(0).get();
  EXPECT_EQ(a->tag, "Player");
  EXPECT_EQ(a->layer, 8);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->transform.localPosition(), (Vec3{1, 2, 3}));
  EXPECT_NEAR(a->transform.localEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(a->transform.localScale(), (Vec3{2, 2, 2}));
  auto holders = a->GetComponents<Holder>();
  ASSERT_EQ(holders.size(), 2u);
  EXPECT_EQ(holders[0]->number, -4);
  // The scene gives the integer 2, which a float field accepts. The other way round, 1.5 for an
  // int field, is refused, as the table of bad input shows.
  EXPECT_FLOAT_EQ(holders[0]->ratio, 2);
  EXPECT_TRUE(holders[0]->flag);
  EXPECT_EQ(holders[0]->text, "héllo");
  EXPECT_EQ(holders[0]->offset, (Vec3{0.5f, 0, -1}));
  EXPECT_FLOAT_EQ(holders[0]->tint.r, 1);
  // The digits of "#ff000080" are red, green, blue and alpha: ff is 255, so red is 1, and 80 is
  // 128, so alpha is 128/255, about 0.5.
  EXPECT_FLOAT_EQ(holders[0]->tint.a, 128 / 255.0f);
  EXPECT_FALSE(holders[1]->enabled());
  // An array of three numbers leaves alpha at 1.
  EXPECT_EQ(holders[1]->tint, (Color{0, 1, 0, 1}));
  EXPECT_EQ(g_awakes, 0) << "nothing of an inactive object is created";
}

// Root names /Other/Deep, which stands later in the text than Root itself. A resolver that ran
// while the objects were still being made would not find it.
TEST_F(Scenes, ReferencesResolveAfterTheWholeTreeIsBuilt) {
  Load(R"({ "objects": [
    { "name": "Root",
      "components": [ { "type": "Holder", "target": "/Other/Deep", "peer": "/Other#Holder",
                        "marker": "Kid", "list": ["Kid", ".", "~/Other", "Kid2/../Kid"] } ],
      "children": [
        { "name": "Kid", "components": [
            { "type": "Marker" },
            { "type": "Holder", "target": "..", "peer": "../Kid2", "marker": "/Root/Kid#Marker",
              "list": [null, "../Kid2"] } ] },
        { "name": "Kid2", "components": [ { "type": "Holder", "target": null } ] } ] },
    { "name": "Other", "components": [ { "type": "Holder", "number": 7 } ],
      "children": [ { "name": "Deep" } ] }
  ] })");
  Holder* root = HolderAt("/Root");
  Holder* kid = HolderAt("/Root/Kid");
  ASSERT_TRUE(root && kid);
  EXPECT_EQ(PathOf(root->target.get()), "/Other/Deep");
  ASSERT_TRUE(root->peer);
  EXPECT_EQ(root->peer->number, 7);
  // The scene says only "Kid", and Kid carries both a Marker and a Holder. The type of the field
  // picks the Marker.
  EXPECT_EQ(root->marker.get(), Engine::Get().Find("/Root/Kid")->GetComponent<Marker>());
  ASSERT_EQ(root->list.size(), 4u);
  // A relative path starts at the object that carries the component, so "Kid" seen from Root is
  // its child, while "../Kid2" seen from Kid is a sibling.
  EXPECT_EQ(PathOf(root->list[0].get()), "/Root/Kid");
  EXPECT_EQ(PathOf(root->list[1].get()), "/Root");
  // In a plain scene ~ is the top level, so "~/Other" means /Other. Inside a prefab it means the
  // root of the instance, which the next test covers.
  EXPECT_EQ(PathOf(root->list[2].get()), "/Other");
  // "Kid2/../Kid" steps down to Kid2, back up to Root and down again to Kid.
  EXPECT_EQ(PathOf(root->list[3].get()), "/Root/Kid");
  EXPECT_EQ(PathOf(kid->target.get()), "/Root");
  EXPECT_EQ(kid->peer.get(), HolderAt("/Root/Kid2"));
  EXPECT_TRUE(kid->marker);
  // A null in a list keeps its place as an empty reference, so the size is still two and the later
  // entry keeps its index.
  ASSERT_EQ(kid->list.size(), 2u);
  EXPECT_FALSE(kid->list[0]);
  EXPECT_EQ(PathOf(kid->list[1].get()), "/Root/Kid2");
  EXPECT_FALSE(HolderAt("/Root/Kid2")->target);
  // References are weak: destroying the target empties them.
  Destroy(Engine::Get().Find("/Other"));
  Frames(1);
  // target is Deep, a child of the destroyed object, and peer is a component on it, so both follow
  // from destroying /Other alone.
  EXPECT_FALSE(root->target);
  EXPECT_FALSE(root->peer);
}

TEST_F(Scenes, PrefabsWithOverrides) {
  enginetest::TempContent content;
  content.Prefab("crate", R"({ "name": "Crate", "tag": "Cargo",
    "components": [ { "type": "Holder", "number": 1, "target": "~/Lid", "list": ["~/Lid"] } ],
    "children": [ { "name": "Lid", "components": [ { "type": "Holder", "number": 2, "target": "~" } ] } ] })");
  content.Prefab("vehicles/truck", R"({ "name": "Truck",
    "components": [ { "type": "Holder", "target": "~/Load/Lid" } ],
    "children": [ { "prefab": "crate", "name": "Load", "overrides": { "#Holder": { "number": 5 } } } ] })");
  // An override key is a path inside the prefab, then # and a component type. "#Holder" is the one
  // on the instance's root, "Lid#Holder" the one on the child, and plain "Lid" sets properties of
  // the child object itself.
  content.Scene("yard", R"({ "objects": [
    { "prefab": "crate", "name": "C1", "position": [1, 2, 3],
      "overrides": {
        "#Holder": { "number": 10, "list": ["/Anchor", "/C2", "/C2/Lid"] },
        "Lid#Holder": { "number": 20, "target": null },
        "Lid": { "active": false, "position": [0, 1, 0] } },
      "components": [ { "type": "Marker" } ],
      "children": [ { "name": "Extra" } ] },
    { "prefab": "crate", "name": "C2" },
    { "prefab": "vehicles/truck" },
    { "name": "Anchor" }
  ] })");
  SceneManager::SetBuildList({"yard"});
  ASSERT_TRUE(SceneManager::LoadImmediately(0)) << SceneManager::lastError();

  Holder* c1 = HolderAt("/C1");
  ASSERT_TRUE(c1);
  // The instance gives a position but no tag, so the tag comes from the prefab and the position
  // from the scene.
  EXPECT_EQ(Engine::Get().Find("/C1")->tag, "Cargo");
  EXPECT_EQ(Engine::Get().Find("/C1")->transform.localPosition(), (Vec3{1, 2, 3}));
  EXPECT_EQ(c1->number, 10);
  EXPECT_EQ(PathOf(c1->target.get()), "/C1/Lid") << "~ inside a prefab is the instance root";
  ASSERT_EQ(c1->list.size(), 3u) << "the override replaces the prefab's list";
  // A reference given in an override may leave the prefab: /Anchor is a scene object, and the last
  // one in the file.
  EXPECT_EQ(PathOf(c1->list[0].get()), "/Anchor");
  EXPECT_EQ(PathOf(c1->list[1].get()), "/C2");
  EXPECT_EQ(PathOf(c1->list[2].get()), "/C2/Lid");
  // Components and children written beside "prefab" are added to what the prefab brings. C1 still
  // has its Holder and its Lid.
  EXPECT_NE(Engine::Get().Find("/C1")->GetComponent<Marker>(), nullptr);
  EXPECT_NE(Engine::Get().Find("/C1/Extra"), nullptr);

  GameObject* lid1 = Engine::Get().sceneRoots()[0]->transform.Find("Lid")->gameObject();
  EXPECT_FALSE(lid1->activeSelf());
  EXPECT_EQ(lid1->transform.localPosition(), (Vec3{0, 1, 0}));
  Holder* lid1Holder = lid1->GetComponent<Holder>();
  EXPECT_EQ(lid1Holder->number, 20);
  EXPECT_FALSE(lid1Holder->target) << "an override to null clears the prefab's reference";

  // The second instance sees none of the first one's overrides.
  Holder* c2 = HolderAt("/C2");
  EXPECT_EQ(c2->number, 1);
  EXPECT_EQ(PathOf(c2->target.get()), "/C2/Lid");
  ASSERT_EQ(c2->list.size(), 1u);
  EXPECT_EQ(PathOf(c2->list[0].get()), "/C2/Lid");
  EXPECT_EQ(HolderAt("/C2/Lid")->number, 2);
  EXPECT_EQ(PathOf(HolderAt("/C2/Lid")->target.get()), "/C2");
  EXPECT_TRUE(Engine::Get().Find("/C2/Lid")->activeSelf());

  // Nested prefabs: each ~ is its own prefab's root.
  EXPECT_EQ(PathOf(HolderAt("/Truck")->target.get()), "/Truck/Load/Lid");
  // This override sits in the truck prefab, not in the scene: the crate's own number 1 becomes 5
  // for this nested instance, while its target still comes from the crate.
  EXPECT_EQ(HolderAt("/Truck/Load")->number, 5);
  EXPECT_EQ(PathOf(HolderAt("/Truck/Load")->target.get()), "/Truck/Load/Lid");
  EXPECT_EQ(PathOf(HolderAt("/Truck/Load/Lid")->target.get()), "/Truck/Load");

  // Run-time instantiation of the same prefab.
  auto made = SceneBuilder::Prefab("crate");
  ASSERT_TRUE(made.ok()) << made.error;
  // The build result holds the finished root until it is moved into Adopt, which puts it into the
  // world. From here on the test uses the pointer that Adopt returns.
  GameObject* inst = Engine::Get().Adopt(std::move(made.roots[0]));
  // No instance name was given, so the root keeps the prefab's own name, Crate.
  EXPECT_EQ(PathOf(inst->GetComponent<Holder>()->target.get()), "/Crate/Lid");
}

TEST_F(Scenes, OverridingAPrefabsBindingList) {
  enginetest::TempContent content;
  // The prefab's one binding presses the button itself. If an override added to the list and did
  // not replace it, there would be four entries and Press would end up calling itself.
  content.Prefab("button", R"({ "name": "Btn", "components": [ { "type": "Button",
      "onClick": [ { "target": "~", "component": "Button", "operation": "Press" } ] } ] })");
  content.Scene("ui", R"({ "objects": [
    { "name": "GM", "components": [ { "type": "Holder" } ] },
    { "prefab": "button", "name": "Play", "overrides": { "#Button": { "onClick": [
        { "target": "/GM", "component": "Holder", "operation": "AddInt", "int": 1 },
        { "target": "/GM", "component": "Holder", "operation": "AddInt", "int": 2 },
        { "target": "/GM", "component": "Holder", "operation": "AddInt", "int": 3 } ] } } }
  ] })");
  SceneManager::SetBuildList({"ui"});
  ASSERT_TRUE(SceneManager::LoadImmediately(0)) << SceneManager::lastError();
  auto* button = Engine::Get().Find("/Play")->GetComponent<Button>();
  ASSERT_EQ(button->onClick.size(), 3u);
  button->Press();
  // The three numbers differ so that the order shows: bindings run in the order of the list.
  EXPECT_EQ(HolderAt("/GM")->ints, (std::vector<int>{1, 2, 3}));
}

TEST_F(Scenes, ButtonAndSliderBindings) {
  Load(R"({ "objects": [
    { "name": "GM", "components": [ { "type": "Holder" } ] },
    { "name": "Canvas", "children": [
      { "name": "Btn", "components": [ { "type": "Button", "onClick": [
          { "target": "/GM", "component": "Holder", "operation": "Hit" },
          { "target": "/GM", "component": "Holder", "operation": "AddInt", "int": 5 },
          { "target": "/GM", "component": "Holder", "operation": "SetRatio", "int": 2 },
          { "target": "/GM", "component": "Holder", "operation": "Say", "string": "hello" },
          { "target": "/GM", "component": "Holder", "operation": "Take", "object": "/Canvas/Btn" } ] } ] },
      { "name": "Vol", "components": [ { "type": "Slider", "minValue": 0, "maxValue": 10, "value": 3,
          "onValueChanged": [ { "target": "/GM", "component": "Holder", "operation": "SetRatio" } ] } ] }
    ] }
  ] })");
  Holder* gm = HolderAt("/GM");
  Engine::Get().Find("/Canvas/Btn")->GetComponent<Button>()->Press();
  EXPECT_EQ(gm->hits, 1);
  EXPECT_EQ(gm->ints, std::vector<int>{5});
  // The binding gives "int": 2 to an operation that takes a float, and it arrives as 2. That there
  // is no 3 shows that loading the slider with its value did not count as a change.
  EXPECT_EQ(gm->floats, std::vector<float>{2});
  EXPECT_EQ(gm->said, std::vector<std::string>{"hello"});
  EXPECT_EQ(gm->taken, std::vector<std::string>{"Btn"});

  auto* slider = Engine::Get().Find("/Canvas/Vol")->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 3);
  slider->SetValue(7);
  slider->SetValue(7);  // no change, no call
  slider->SetValue(25);
  slider->SetValueWithoutNotify(1);
  // The 2 is from the button and the 7 from the first SetValue. The repeated 7 adds nothing, 25 is
  // held to the maximum of 10, and SetValueWithoutNotify adds nothing. The slider's binding names
  // no argument, so the operation receives the slider's value.
  EXPECT_EQ(gm->floats, (std::vector<float>{2, 7, 10}));
}

TEST_F(Scenes, FindingByTagTypeNameAndPath) {
  // A and D are inactive, and B is active with its Holder disabled. That leaves C's Holder, number
  // 3, as the only one on an active object that is itself enabled, while a search by tag can still
  // find B.
  Load(R"({ "objects": [
    { "name": "A", "tag": "Player", "active": false, "components": [ { "type": "Holder", "number": 1 } ] },
    { "name": "B", "tag": "Player", "components": [ { "type": "Holder", "number": 2, "enabled": false } ] },
    { "name": "C", "components": [ { "type": "Holder", "number": 3 } ],
      "children": [
        { "name": "D", "active": false, "components": [ { "type": "Holder", "number": 4 }, { "type": "Marker" } ] },
        { "name": "E", "tag": "Player", "components": [ { "type": "Marker" } ] } ] }
  ] })");
  auto numbers = [](const std::vector<Holder*>& hs) {
    std::vector<int> out;
    for (auto* h : hs) out.push_back(h->number);
    return out;
  };
  auto names = [](const std::vector<GameObject*>& gs) {
    std::vector<std::string> out;
    for (auto* g : gs) out.push_back(g->name);
    return out;
  };
  Engine& e = Engine::Get();
  EXPECT_EQ(e.FindWithTag("Player")->name, "B") << "the first active one in hierarchy order";
  // E is a child of C, so the search goes below the roots. A has the tag too but is inactive.
  EXPECT_EQ(names(e.FindGameObjectsWithTag("Player")), (std::vector<std::string>{"B", "E"}));
  EXPECT_EQ(e.FindWithTag("Nobody"), nullptr);
  EXPECT_EQ(e.FindObjectOfType<Holder>()->number, 3) << "the first active and enabled one";
  // Passing true takes in inactive objects and disabled components alike, so the inactive A now
  // comes first.
  EXPECT_EQ(e.FindObjectOfType<Holder>(true)->number, 1);
  EXPECT_EQ(numbers(e.FindObjectsOfType<Holder>()), std::vector<int>{3});
  // The order is that of the hierarchy: roots as the file lists them, each followed by its
  // children.
  EXPECT_EQ(numbers(e.FindObjectsOfType<Holder>(true)), (std::vector<int>{1, 2, 3, 4}));

  GameObject* c = e.Find("/C");
  EXPECT_EQ(c->GetComponentInChildren<Marker>()->gameObject()->name, "E");
  EXPECT_EQ(c->GetComponentInChildren<Marker>(true)->gameObject()->name, "D");
  // Only E's Marker counts, because D is inactive. With true, as below, both do.
  EXPECT_EQ(c->GetComponentsInChildren<Marker>().size(), 1u);
  EXPECT_EQ(c->GetComponentsInChildren<Marker>(true).size(), 2u);
  EXPECT_EQ(e.Find("D"), nullptr) << "a bare name finds active objects only";
  EXPECT_EQ(e.Find("/C/D")->name, "D") << "a path finds inactive ones too";
  EXPECT_EQ(e.Find("E")->name, "E");
  EXPECT_EQ(e.Find("/C/Nope"), nullptr);
  EXPECT_EQ(e.Find(""), nullptr);

  // Surviving objects come after the scene's, and destroyed ones drop out at once.
  auto* keeper = e.CreateObject("Keeper");
  keeper->tag = "Player";
  DontDestroyOnLoad(keeper);
  Destroy(e.Find("/B"));
  Destroy(e.Find("/C/E"));
  // No frame runs between the Destroy calls and this search. With B and E gone and A inactive,
  // Keeper is the only tagged object left to find.
  EXPECT_EQ(e.FindWithTag("Player")->name, "Keeper");
  EXPECT_EQ(e.Find("/Keeper"), keeper);
}

TEST_F(Scenes, WidgetValuesStayInRangeWhateverTheSceneSays) {
  Load(R"({ "objects": [
    { "name": "Over", "components": [ { "type": "Image", "fillAmount": 1.5 } ] },
    { "name": "Under", "components": [ { "type": "Image", "fillAmount": -2 } ] },
    { "name": "Loud", "components": [ { "type": "Slider", "minValue": 0, "maxValue": 10, "value": 20 } ] },
    { "name": "Steps", "components": [ { "type": "Slider", "minValue": 0, "maxValue": 5,
                                         "wholeNumbers": true, "value": 2.6 } ] }
  ] })");
  auto* over = Engine::Get().Find("/Over")->GetComponent<Image>();
  auto* under = Engine::Get().Find("/Under")->GetComponent<Image>();
  EXPECT_FLOAT_EQ(over->fillAmount(), 1);
  EXPECT_FLOAT_EQ(under->fillAmount(), 0);
  // Printing goes through the type record by field name, and it too must give the clamped value,
  // not the 1.5 that the scene wrote.
  EXPECT_EQ(over->typeInfo()->FindReadable("fillAmount")->print(*over), "1");
  // NaN compares false with everything, so a clamp built on plain comparisons could let it
  // through. It needs its own check.
  over->SetFillAmount(std::nanf(""));
  EXPECT_FLOAT_EQ(over->fillAmount(), 0) << "NaN reads as empty, not as NaN";
  over->SetFillAmount(0.25f);
  EXPECT_FLOAT_EQ(over->fillAmount(), 0.25f);

  auto* loud = Engine::Get().Find("/Loud")->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(loud->value(), 10);
  EXPECT_FLOAT_EQ(loud->normalizedValue(), 1);
  EXPECT_EQ(loud->typeInfo()->FindReadable("value")->print(*loud), "10");
  auto* steps = Engine::Get().Find("/Steps")->GetComponent<Slider>();
  // With wholeNumbers set, 2.6 is rounded to the nearest whole number, 3, and not cut to 2.
  EXPECT_FLOAT_EQ(steps->value(), 3);
  steps->SetValue(std::nanf(""));
  // NaN lands on 0, which is also this slider's minimum.
  EXPECT_FLOAT_EQ(steps->value(), 0);
}

// A bound argument of the wrong type is refused with a warning, never coerced into another value.
TEST_F(Scenes, OperationArgumentsOfTheWrongTypeAreRefused) {
  auto* h = Engine::Get().CreateObject("H")->AddComponent<Holder>();
  // called is the expected return value of CallOperation, and warning is a part of the log text,
  // or null where the call goes through and no text is looked for.
  struct Case {
    const char* op;
    OpArg arg;
    bool called;
    const char* warning;
  };
  const Case cases[] = {
      {"AddInt", OpArg(5), true, nullptr},
      {"AddInt", OpArg(3.0f), true, nullptr},  // a whole-number slider's value
      {"AddInt", OpArg{}, true, nullptr},      // a binding without an argument: the default
      {"AddInt", OpArg(2.9f), false, "Holder.AddInt on 'H' takes an int, not the float 2.9"},
      {"AddInt", OpArg(1e30f), false, "takes an int, not the float 1e+30"},
      {"AddInt", OpArg(std::nanf("")), false, "takes an int, not the float nan"},
      {"AddInt", OpArg(std::string("7")), false, "takes an int, not the string \"7\""},
      {"SetRatio", OpArg(4), true, nullptr},
      {"SetRatio", OpArg(std::string("x")), false, "takes a float, not the string \"x\""},
  };
  for (const Case& c : cases) {
    // A new capture for each row, so a warning logged by an earlier row cannot satisfy this one.
    LogCapture log;
    EXPECT_EQ(CallOperation(*h, c.op, c.arg), c.called) << c.op;
    if (c.warning) {
      EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning)) << c.warning;
    }
  }
  // Only the accepted rows leave a trace: 5, then 3 from the float 3.0, then the default 0. The
  // 2.9 was not cut down to 2, nor the string "7" read as a number.
  EXPECT_EQ(h->ints, (std::vector<int>{5, 3, 0}));
  EXPECT_EQ(h->floats, std::vector<float>{4});
  LogCapture log;
  EXPECT_FALSE(CallOperation(*h, "Nope"));
  // An unknown operation is logged as an error, whereas an argument of the wrong type above is a
  // warning. Both make the call return false.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Holder has no operation 'Nope'"));
  h->Invoke("Say", 0);  // an operation that wants a string gets an empty one
  Frames(1);
  EXPECT_EQ(h->said, std::vector<std::string>{""});
}

// Another class under a name already taken keeps its own fields and never gets the first's.
class Impostor : public Component {
 public:
  std::string secret;
};
// A plain function, so that the class can be registered under a name the test chooses.
void FillImpostor(TypeBuilder<Impostor>& t) {
  t.Field("secret", &Impostor::secret);
}

TEST_F(Scenes, TwoClassesUnderOneNameDoNotShareARecord) {
  // Static, so a repeated run in the same process makes the clash only once. Nothing here undoes
  // it, so later tests depend on "Holder" still meaning the first class.
  static const RegisterType<Impostor> clash("Holder", &FillImpostor);
  const TypeInfo* holder = Registry::Get().Find("Holder");
  // Looked up by C++ type, because the shared name leads to Holder's record.
  const TypeInfo* impostor = Registry::Get().Find(std::type_index(typeid(Impostor)));
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(impostor, nullptr);
  EXPECT_NE(holder, impostor);
  EXPECT_EQ(holder->type, std::type_index(typeid(Holder)));
  EXPECT_EQ(holder->FindField("secret"), nullptr);
  EXPECT_NE(impostor->FindField("secret"), nullptr);
  EXPECT_EQ(impostor->FindField("number"), nullptr);
  Load(
      R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "number": 3 } ] } ] })");
  // The loader has to choose the first class too: Impostor has no field "number", so a wrong
  // choice would refuse this scene.
  EXPECT_EQ(HolderAt("/A")->number, 3);
}

// --- refused input: one table ---

struct BadCase {
  // Also the key into bodies below, so it has to be unique and spelt the same in both tables.
  const char* name;
  // Prefab name to JSON text, written out as content files before the scene is built.
  std::map<std::string, std::string> prefabs;
  // Empty means that the text is found in bodies under the row's name.
  const char* scene;
  std::vector<std::string> mustSay;  // file, object path, reason
};

TEST_F(Scenes, BadInputIsRefusedWithFileObjectAndReason) {
  const char* obj = R"({ "objects": [ %s ] })";
  // Puts the objects in place of the %s by a plain string replacement, not by formatting, so
  // quotes and percent signs in them need no escaping.
  auto scene = [obj](const std::string& objects) {
    std::string s = obj;
    return s.replace(s.find("%s"), 2, objects);
  };
  // The binding rows put this object first, so their target exists and only the binding is wrong.
  // Their own text therefore starts with a comma.
  const std::string gm = R"({ "name": "GM", "components": [ { "type": "Holder" } ] })";
  // Each piece of mustSay is searched for on its own, so the order in the message does not matter.
  // Misspellings such as "positon" and "nubmer" are the input under test: with the spelling put
  // right those scenes would load.
  const std::vector<BadCase> cases = {
      {"invalid JSON",
       {},
       "{ \"objects\": [\n  { \"name\": \"A\", }\n] }",
       {"bad.json", "invalid JSON", "line 2"}},
      {"a scene that is not an object", {}, "[]", {"bad.json", "must be an object"}},
      {"objects not an array", {}, R"({ "objects": {} })", {"bad.json", "\"objects\" must be"}},
      {"unknown scene property",
       {},
       R"({ "objects": [], "lights": 1 })",
       {"bad.json", "unknown scene property \"lights\""}},
      {"an object without a name", {}, "", {"bad.json", "needs a \"name\""}},
      {"unknown object property",
       {},
       "",
       {"bad.json", "/A", "unknown object property \"positon\""}},
      {"unknown component type",
       {},
       "",
       {"bad.json", "/A/B", "unknown component type \"NoSuchThing\""}},
      {"unknown field", {}, "", {"bad.json", "/A", "Holder.nubmer", "unknown field"}},
      {"wrong value type",
       {},
       "",
       {"bad.json", "/A", "Holder.number", "expected an integer, got a string"}},
      {"a float where an integer goes",
       {},
       "",
       {"bad.json", "/A", "Holder.number", "expected an integer, got a number"}},
      {"a vector of the wrong size", {}, "", {"bad.json", "/A", "position: expected [x, y, z]"}},
      {"a bad colour", {}, "", {"bad.json", "/A", "Holder.tint", "colour"}},
      {"layer out of range", {}, "", {"bad.json", "/A", "layer", "0..31"}},
      {"a path that resolves to nothing",
       {},
       "",
       {"bad.json", "/A", "field 'target'", "'/A/Missing' names no object"}},
      {"a relative path past the root", {}, "", {"bad.json", "/A", "'../..' names no object"}},
      {"a component reference to a missing component",
       {},
       "",
       {"bad.json", "/A", "field 'peer'", "has no component Button"}},
      {"a component reference of the wrong type",
       {},
       "",
       {"bad.json", "/A", "field 'marker'", "not of the field's type"}},
      {"unknown operation in a binding",
       {},
       "",
       {"bad.json", "/UI/Btn", "onClick[0]", "Holder has no operation 'Nope'"}},
      {"binding argument of the wrong kind",
       {},
       "",
       {"bad.json", "/UI/Btn", "onClick[1]", "takes an int", "gives a string"}},
      {"binding target without the component",
       {},
       "",
       {"bad.json", "/UI/Btn", "has no component Slider"}},
      {"binding target that is not there",
       {},
       "",
       {"bad.json", "/UI/Btn", "'/Nobody' names no object"}},
      {"unknown binding property", {}, "", {"bad.json", "/UI/Btn", "unknown binding property"}},
      {"a prefab that includes itself",
       {{"loop", R"({ "name": "Loop", "children": [ { "prefab": "loop" } ] })"}},
       "",
       {"prefabs/loop.json", "/Loop", "prefab \"loop\" includes itself"}},
      {"a prefab that includes itself through another",
       {{"a", R"({ "name": "A", "children": [ { "prefab": "b" } ] })"},
        {"b", R"({ "name": "B", "children": [ { "prefab": "a" } ] })"}},
       "",
       {"prefabs/b.json", "/A/B", "prefab \"a\" includes itself"}},
      {"a prefab whose root is itself",
       {{"self", R"({ "prefab": "self" })"}},
       "",
       {"prefabs/self.json", "prefab \"self\" includes itself"}},
      {"a prefab that is not there", {}, "", {"bad.json", "prefab \"nowhere\" not found"}},
      {"a prefab name leaving the prefab folder",
       {},
       "",
       {"bad.json", "must be a path inside content/prefabs"}},
      {"a prefab with invalid JSON",
       {{"broken", "{ \"name\": "}},
       "",
       {"prefabs/broken.json", "invalid JSON"}},
      {"a fault inside a prefab names the prefab file",
       {{"crate", R"({ "name": "Crate", "components": [ { "type": "Holder", "number": "x" } ] })"}},
       "",
       {"prefabs/crate.json", "/Crate", "Holder.number", "expected an integer"}},
      {"an override of a child that is not there",
       {{"crate", R"({ "name": "Crate", "components": [ { "type": "Holder" } ] })"}},
       "",
       {"bad.json", "/Inst", "no object 'Nope' in the prefab"}},
      {"an override with an unknown field",
       {{"crate", R"({ "name": "Crate", "components": [ { "type": "Holder" } ] })"}},
       "",
       {"bad.json", "/Inst", "Holder.bogus", "unknown field"}},
      {"an override of a component the prefab lacks",
       {{"crate", R"({ "name": "Crate" })"}},
       "",
       {"bad.json", "/Inst", "has no Holder"}},
  };
  // Scenes for the rows above that left theirs empty, by row name.
  const std::map<std::string, std::string> bodies = {
      {"an object without a name", scene(R"({ "components": [] })")},
      {"unknown object property", scene(R"({ "name": "A", "positon": [0, 0, 0] })")},
      {"unknown component type",
       scene(
           R"({ "name": "A", "children": [ { "name": "B", "components": [ { "type": "NoSuchThing" } ] } ] })")},
      {"unknown field",
       scene(R"({ "name": "A", "components": [ { "type": "Holder", "nubmer": 3 } ] })")},
      {"wrong value type",
       scene(R"({ "name": "A", "components": [ { "type": "Holder", "number": "ten" } ] })")},
      {"a float where an integer goes",
       scene(R"({ "name": "A", "components": [ { "type": "Holder", "number": 1.5 } ] })")},
      {"a vector of the wrong size", scene(R"({ "name": "A", "position": [1, 2] })")},
      {"a bad colour",
       scene(R"({ "name": "A", "components": [ { "type": "Holder", "tint": "#12345" } ] })")},
      {"layer out of range", scene(R"({ "name": "A", "layer": 32 })")},
      {"a path that resolves to nothing",
       scene(R"({ "name": "A", "components": [ { "type": "Holder", "target": "/A/Missing" } ] })")},
      {"a relative path past the root",
       scene(R"({ "name": "A", "components": [ { "type": "Holder", "target": "../.." } ] })")},
      {"a component reference to a missing component",
       scene(R"({ "name": "A", "components": [ { "type": "Holder", "peer": "/A#Button" } ] })")},
      {"a component reference of the wrong type",
       scene(R"({ "name": "A", "components": [ { "type": "Holder", "marker": "/A#Holder" } ] })")},
      {"unknown operation in a binding",
       scene(gm +
             R"(, { "name": "UI", "children": [ { "name": "Btn", "components": [ { "type": "Button",
           "onClick": [ { "target": "/GM", "component": "Holder", "operation": "Nope" } ] } ] } ] })")},
      {"binding argument of the wrong kind",
       scene(gm +
             R"(, { "name": "UI", "children": [ { "name": "Btn", "components": [ { "type": "Button",
           "onClick": [ { "target": "/GM", "component": "Holder", "operation": "Hit" },
                        { "target": "/GM", "component": "Holder", "operation": "AddInt", "string": "x" } ] } ] } ] })")},
      {"binding target without the component",
       scene(gm +
             R"(, { "name": "UI", "children": [ { "name": "Btn", "components": [ { "type": "Button",
           "onClick": [ { "target": "/GM", "component": "Slider", "operation": "SetValue" } ] } ] } ] })")},
      {"binding target that is not there",
       scene(gm +
             R"(, { "name": "UI", "children": [ { "name": "Btn", "components": [ { "type": "Button",
           "onClick": [ { "target": "/Nobody", "component": "Holder", "operation": "Hit" } ] } ] } ] })")},
      {"unknown binding property",
       scene(gm +
             R"(, { "name": "UI", "children": [ { "name": "Btn", "components": [ { "type": "Button",
           "onClick": [ { "target": "/GM", "component": "Holder", "operation": "Hit", "delay": 1 } ] } ] } ] })")},
      {"a prefab that includes itself", scene(R"({ "prefab": "loop" })")},
      {"a prefab that includes itself through another", scene(R"({ "prefab": "a" })")},
      {"a prefab whose root is itself", scene(R"({ "prefab": "self" })")},
      {"a prefab that is not there", scene(R"({ "prefab": "nowhere" })")},
      {"a prefab name leaving the prefab folder", scene(R"({ "prefab": "../scenes/good" })")},
      {"a prefab with invalid JSON", scene(R"({ "prefab": "broken" })")},
      {"a fault inside a prefab names the prefab file",
       scene(R"({ "prefab": "crate", "name": "Inst" })")},
      {"an override of a child that is not there",
       scene(R"({ "prefab": "crate", "name": "Inst", "overrides": { "Nope#Holder": {} } })")},
      {"an override with an unknown field",
       scene(
           R"({ "prefab": "crate", "name": "Inst", "overrides": { "#Holder": { "bogus": 1 } } })")},
      {"an override of a component the prefab lacks",
       scene(
           R"({ "prefab": "crate", "name": "Inst", "overrides": { "#Holder": { "number": 1 } } })")},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.scene;
    if (text.empty()) {
      auto it = bodies.find(c.name);
      // Catches a row that has neither a scene nor a body. Without this the iterator would be
      // dereferenced at the end of the map.
      ASSERT_NE(it, bodies.end());
      text = it->second;
    }
    // Every row starts from an empty engine. The counter is zeroed after the reset, so only what
    // this row loads is counted.
    engine::ResetAll();
    g_awakes = 0;
    // A new content folder for each row: several rows define a prefab "crate" with different text,
    // and they must not see each other's.
    enginetest::TempContent content;
    for (auto& [name, body] : c.prefabs) content.Prefab(name, body);
    // A valid first object, so a half-built scene would show.
    content.Scene(
        "good", R"({ "objects": [ { "name": "Good", "components": [ { "type": "Holder" } ] } ] })");
    content.Scene("bad", text);

    // The scene is built directly first. That gives the error text to search, and the same text is
    // expected again from the scene manager at the end of the row.
    auto build = SceneBuilder::FromFile(content.dir() / "scenes" / "bad.json");
    EXPECT_FALSE(build.ok());
    EXPECT_TRUE(build.roots.empty()) << "never a half-built scene";
    for (const auto& s : c.mustSay)
      EXPECT_NE(build.error.find(s), std::string::npos)
          << "error does not say \"" << s << "\": " << build.error;

    // Loading it through the build list leaves the running scene as it was.
    SceneManager::SetBuildList({"good", "bad"});
    ASSERT_TRUE(SceneManager::LoadImmediately(0));
    Frames(1);
    // The capture starts once the good scene is in, so the refusal found in it belongs to the load
    // below.
    LogCapture log;
    SceneManager::LoadScene(1);
    Frames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    EXPECT_NE(Engine::Get().Find("/Good"), nullptr);
    // Exactly one root: Good is still there, and no object of the refused scene has joined it.
    EXPECT_EQ(Engine::Get().sceneRoots().size(), 1u);
    EXPECT_EQ(g_awakes, 1) << "nothing of the refused scene came alive";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene load refused"));
    // LoadScene hands nothing back here, so a caller learns the reason from lastError, which has
    // to carry the builder's message word for word.
    EXPECT_EQ(SceneManager::lastError(), build.error);
  }
}

TEST_F(Scenes, RunawayNestingIsRefusedNotACrash) {
  // Each object adds two levels, its own braces and its children array, so with the outer pair the
  // text nests 200,002 deep. A recursive reader without a limit would use up the stack.
  const int depth = 100000;
  std::string text = "{\"objects\":[";
  for (int i = 0; i < depth; ++i) text += "{\"name\":\"n\",\"children\":[";
  // Each piece closes one children array and the object around it, so the text is well formed and
  // depth is the only thing to refuse.
  for (int i = 0; i < depth; ++i) text += "]}";
  text += "]}";
  auto build = SceneBuilder::FromText(text, "deep.json");
  EXPECT_FALSE(build.ok());
  EXPECT_TRUE(build.roots.empty());
  EXPECT_NE(build.error.find("deep.json"), std::string::npos);
  EXPECT_NE(build.error.find("nested deeper than"), std::string::npos) << build.error;
  // A deep but sensible tree still loads: 30 objects deep is 62 levels of JSON, under the 64 that
  // every document may nest.
  std::string fine = "{\"objects\":[";
  for (int i = 0; i < 30; ++i) fine += "{\"name\":\"n\",\"children\":[";
  for (int i = 0; i < 30; ++i) fine += "]}";
  fine += "]}";
  EXPECT_TRUE(SceneBuilder::FromText(fine, "fine.json").ok());
}

// --- loading through the build list ---

class Loads : public Scenes {
 protected:
  void SetUp() override {
    Scenes::SetUp();
    content_.Scene(
        "first", R"({ "objects": [ { "name": "One", "components": [ { "type": "Holder" } ] } ] })");
    content_.Scene(
        "second",
        R"({ "objects": [ { "name": "Two", "components": [ { "type": "Holder" } ] } ] })");
    content_.Scene("broken",
                   R"({ "objects": [ { "name": "X", "components": [ { "type": "Nope" } ] } ] })");
    // Every Loads test starts with index 0 active. Index 2 is valid JSON that names an unknown
    // component type, so it is in the list and can be read but not built.
    SceneManager::SetBuildList({"first", "second", "broken"});
    ASSERT_TRUE(SceneManager::LoadImmediately(0));
  }
  // A member and not a local of SetUp, because the loads in the test bodies read these files
  // later.
  enginetest::TempContent content_;
};

// Suspends on the load and then notes the frame in which it went on. op is taken by value, so the
// suspended routine holds its own share of the operation; resumedAt belongs to the caller and must
// outlive the routine.
Routine AwaitLoad(std::shared_ptr<AsyncOperation> op, std::vector<int>* resumedAt) {
  co_await op;
  resumedAt->push_back(Time::frameCount);
}

TEST_F(Loads, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
  auto* watcher = Engine::Get().CreateObject("Watcher");
  // The routine runs on this object's component. Without the mark the scene switch would destroy
  // the watcher before it could go on.
  DontDestroyOnLoad(watcher);
  auto* w = watcher->AddComponent<Holder>();
  auto op = SceneManager::LoadSceneAsync(1);
  // Set before any frame runs, so the load has no chance to switch first.
  op->allowSceneActivation = false;
  std::vector<int> resumedAt;
  w->StartCoroutine(AwaitLoad(op, &resumedAt));
  EXPECT_FLOAT_EQ(op->progress(), 0);
  std::vector<float> progress;
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    progress.push_back(op->progress());
  }
  // The scene has one object, so the work is three steps: read, build, resolve. Each is a third of
  // 0.9, giving 0.3, 0.6 and 0.9, where the load then waits for permission.
  const float expected[] = {0.3f, 0.6f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f};
  for (size_t i = 0; i < progress.size(); ++i) EXPECT_NEAR(progress[i], expected[i], 1e-6) << i;
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
  EXPECT_NE(Engine::Get().Find("/One"), nullptr) << "the old scene runs on while the load waits";
  EXPECT_TRUE(resumedAt.empty());

  op->allowSceneActivation = true;
  Frames(1);  // frame 11 switches at its end
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_FLOAT_EQ(op->progress(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "second");
  EXPECT_EQ(Engine::Get().Find("/One"), nullptr);
  EXPECT_NE(Engine::Get().Find("/Two"), nullptr);
  Frames(1);
  // Ten frames were held and the eleventh switched at its end, so frame 12 is the first in which
  // the routine can find the load done.
  EXPECT_EQ(resumedAt, std::vector<int>{12}) << "a routine waiting on the load goes on";
}

TEST_F(Loads, AsyncLoadAllowedFromTheStartSwitchesWhenDone) {
  auto op = SceneManager::LoadSceneAsync("second");
  int frames = 0;
  // The bound of 20 turns a load that never finishes into a failed check and not a hang.
  while (!op->isDone() && frames < 20) {
    Frames(1);
    ++frames;
  }
  // The switch comes at the end of the frame that resolves the references, so it takes no fourth
  // frame.
  EXPECT_EQ(frames, 3) << "read, build the one root, resolve";
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
}

TEST_F(Loads, AsyncProgressFollowsTheObjectsBuilt) {
  // Four roots of 30 objects each: more than one frame's budget, so the build spreads out.
  std::string roots;
  for (int r = 0; r < 4; ++r) {
    std::string children;
    // The comma goes in front of every item but the first, which keeps the JSON valid. 29 children
    // and their root make 30 objects.
    for (int c = 0; c < 29; ++c) children += std::string(c ? "," : "") + R"({"name":"C"})";
    roots += std::string(r ? "," : "") + R"({"name":"R)" + std::to_string(r) + R"(","children":[)" +
             children + "]}";
  }
  content_.Scene("big", R"({"objects":[)" + roots + "]}");
  SceneManager::SetBuildList({"first", "second", "broken", "big"});
  auto op = SceneManager::LoadSceneAsync(3);
  // Held back so that the last readings stay at 0.9 and the world can be checked before the
  // switch.
  op->allowSceneActivation = false;
  std::vector<float> progress;
  for (int i = 0; i < 8; ++i) {
    Frames(1);
    progress.push_back(op->progress());
    EXPECT_EQ(Engine::Get().Find("/R0"), nullptr) << "nothing enters the world before the switch";
  }
  // read (1 of 122), one root a frame (30 each), then references.
  const float expected[] = {0.9f * 1 / 122,
                            0.9f * 31 / 122,
                            0.9f * 61 / 122,
                            0.9f * 91 / 122,
                            0.9f * 121 / 122,
                            0.9f,
                            0.9f,
                            0.9f};
  // Reading counts 1, the objects 4 x 30 = 120 and the references 1, together 122. After the
  // second frame 31 are done, so progress is 0.9 x 31 / 122, about 0.229; the sixth frame
  // completes the count and reaches 0.9.
  for (size_t i = 0; i < progress.size(); ++i) EXPECT_NEAR(progress[i], expected[i], 1e-5) << i;
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone());
  ASSERT_NE(Engine::Get().Find("/R3"), nullptr);
  // The last root has all its children, so spreading the build over several frames lost nothing.
  EXPECT_EQ(Engine::Get().Find("/R3")->transform.childCount(), 29);
}

TEST_F(Loads, LoadByNameAndActiveSceneIndex) {
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
  EXPECT_EQ(SceneManager::BuildIndexOf("second"), 1);
  EXPECT_EQ(SceneManager::BuildIndexOf("nope"), -1);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "first");

  SceneManager::LoadScene("second");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0) << "switches at the end of the frame";
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_NE(Engine::Get().Find("/Two"), nullptr);

  LogCapture log;
  SceneManager::LoadScene("nope");
  Frames(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'nope' is not in the build list"));
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  // The valid indexes are 0 to 2. An index outside the list is refused like an unknown name, and
  // the active scene stays.
  SceneManager::LoadScene(7);
  Frames(1);
  EXPECT_NE(SceneManager::lastError().find("not in the build list"), std::string::npos);
  EXPECT_NE(Engine::Get().Find("/Two"), nullptr);

  // Loading the active scene again rebuilds it fresh.
  Ref<GameObject> before(Engine::Get().Find("/Two"));
  SceneManager::LoadScene(1);
  Frames(1);
  // Both the old and the new object are found at /Two, so only the weak reference taken before the
  // load can show that the old one is gone.
  EXPECT_FALSE(before);
  EXPECT_NE(Engine::Get().Find("/Two"), nullptr);
}

TEST_F(Loads, AFailedAsyncLoadSaysSoAndKeepsTheScene) {
  LogCapture log;
  auto op = SceneManager::LoadSceneAsync(2);
  // A good scene of one object takes three frames, so after four the failure must have shown.
  Frames(4);
  // A failed load also counts as done, so code that waits on isDone is not left waiting. failed()
  // tells the two outcomes apart.
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
  EXPECT_NE(Engine::Get().Find("/One"), nullptr);
  EXPECT_NE(SceneManager::lastError().find("broken.json"), std::string::npos);
  EXPECT_NE(SceneManager::lastError().find("unknown component type \"Nope\""), std::string::npos);
}

TEST_F(Loads, ASynchronousLoadWinsOverAnEarlierAsyncOne) {
  auto op = SceneManager::LoadSceneAsync(1);
  SceneManager::LoadScene(0);
  Frames(1);
  // The overtaken load is marked done even though its scene never became active, so whatever waits
  // on it can go on.
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
  // Five more frames are longer than the three the async load would have needed, so if it were
  // still running it would have switched to index 1 by now.
  Frames(5);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
}

}  // namespace scene_test
