// Where canvases put widgets on screen and which widget a pointer reaches.
#include "engine/ui/ui_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/registry.h"

namespace engine {

// Checks how canvases turn anchors into window rectangles, what order they draw in, and what a
// pointer then reaches. The first tests call the pure placement and scale functions with plain
// numbers; the later ones build a small object tree, make a UiLayout of it for a given window size
// and ask that for rectangles and hits. Clicks and slider changes run through bindings into a
// probe component that appends text to one static list, which the tests compare in order. A layout
// is built after the tree is set up, and built again where a change to the tree must show.
class LayoutProbe : public Component {
 public:
  // Static, so it outlives the probe objects; SetUp has to clear it or one test's calls would show
  // up in the next.
  static inline std::vector<std::string> calls;
  void Hit(std::string who) { calls.push_back(who); }
  // Records the float as rounded hundredths, so results compare as exact text: 3 becomes "value
  // 300".
  void Value(float v) { calls.push_back("value " + std::to_string(int(std::lround(v * 100)))); }
};
// Bindings name their operation by string, so these names must match the ones the tests put in
// Binding::operation.
HAULER_COMPONENT(LayoutProbe) {
  t.Op("Hit", &LayoutProbe::Hit).Op("Value", &LayoutProbe::Value);
}

namespace {

// Holds the five placement values apart from any component, so a table row can carry them and put
// them on a fresh RectTransform.
struct Spec {
  Vec2 anchorMin, anchorMax, pivot, pos, size;
  void ApplyTo(RectTransform& r) const {
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
  }
};
// The braces fill Spec by position, so the order here must follow the order of its fields.
Spec Rt(Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size) {
  return {aMin, aMax, pivot, pos, size};
}

TEST(UiLayoutPlace, AnchorsPivotPositionAndSize) {
  const UiRect parent{0, 0, 1280, 720};
  struct Case {
    const char* name;
    Spec rt;
    UiRect want;
  };
  // Size is the anchor span times the parent plus sizeDelta; the pivot point is the anchor point
  // plus the position, and y grows upwards. For "bottom-right, moved in" the pivot point is (1280
  // - 30, 0 + 30), and a pivot of (1, 0) takes the whole width off x: 1250 - 60 = 1190, y 30. With
  // stretched anchors a negative sizeDelta is a margin: 1280 - 40 = 1240 wide, so 20 is left on
  // each side.
  const Case cases[] = {
      {"centred", Rt({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}), {590, 335, 100, 50}},
      {"top-left corner, pivot top-left",
       Rt({0, 1}, {0, 1}, {0, 1}, {20, -10}, {200, 40}),
       {20, 670, 200, 40}},
      {"bottom-right, moved in",
       Rt({1, 0}, {1, 0}, {1, 0}, {-30, 30}, {60, 60}),
       {1190, 30, 60, 60}},
      {"stretched with margins",
       Rt({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -20}),
       {20, 10, 1240, 700}},
      {"stretched across the top bar",
       Rt({0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 80}),
       {0, 640, 1280, 80}},
      {"pivot right of the box, offset",
       Rt({.5f, .5f}, {.5f, .5f}, {1, .5f}, {10, 0}, {100, 20}),
       {550, 350, 100, 20}},
  };
  for (const Case& c : cases) {
    RectTransform rt;
    c.rt.ApplyTo(rt);
    UiRect got = UiLayout::Place(parent, rt);
    EXPECT_FLOAT_EQ(got.x, c.want.x) << c.name;
    EXPECT_FLOAT_EQ(got.y, c.want.y) << c.name;
    EXPECT_FLOAT_EQ(got.w, c.want.w) << c.name;
    EXPECT_FLOAT_EQ(got.h, c.want.h) << c.name;
  }
}

TEST(UiLayoutScale, DesignResolutionToWindow) {
  EXPECT_FLOAT_EQ(UiLayout::CanvasScale({1280, 720}, {1280, 720}), 1);
  EXPECT_FLOAT_EQ(UiLayout::CanvasScale({1280, 720}, {640, 360}), 0.5f);
  EXPECT_FLOAT_EQ(UiLayout::CanvasScale({1280, 720}, {2560, 1440}), 2);
  // Other shapes take the geometric mean, so neither side is squeezed hard.
  EXPECT_FLOAT_EQ(UiLayout::CanvasScale({1280, 720}, {1280, 1440}), std::sqrt(2.0f));
  // A reference size with a zero side gives scale 1 and not a division by zero.
  EXPECT_FLOAT_EQ(UiLayout::CanvasScale({0, 720}, {640, 360}), 1);
  // A fitted canvas keeps the whole reference area on a 4:3 or a wide window.
  EXPECT_FLOAT_EQ(UiLayout::FitScale({1280, 720}, {1024, 768}), 0.8f);
  // The smaller of the two ratios wins: 1024/1280 = 0.8 against 768/720 above, and 720/720 = 1
  // against 2560/1280 = 2 here.
  EXPECT_FLOAT_EQ(UiLayout::FitScale({1280, 720}, {2560, 720}), 1);
}

class UiLayoutTest : public ::testing::Test {
 protected:
  // Starts from an empty engine with one probe and one canvas. The probe comes first because
  // MakeButton points its bindings at it.
  void SetUp() override {
    engine::ResetAll();
    LayoutProbe::calls.clear();
    probe = Engine::Get().CreateObject("Probe")->AddComponent<LayoutProbe>();
    canvas = Engine::Get().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
  }
  void TearDown() override { engine::ResetAll(); }

  GameObject* Widget(const char* name, GameObject* parent, const Spec& rt) {
    GameObject* g = Engine::Get().CreateObject(name, parent);
    rt.ApplyTo(*g->AddComponent<RectTransform>());
    return g;
  }
  // Builds a widget whose click records its own name, so the call list tells which button was
  // pressed.
  Button* MakeButton(const char* name, GameObject* parent, const Spec& rt) {
    GameObject* g = Widget(name, parent, rt);
    g->AddComponent<Image>();
    auto* b = g->AddComponent<Button>();
    Binding bind;
    bind.target = GameObjectRef(probe->gameObject());
    bind.component = "LayoutProbe";
    bind.operation = "Hit";
    bind.argument = std::string(name);
    // Marks the fixed argument as present; the slider test leaves it unset, and there the new
    // value reaches the operation instead.
    bind.hasArgument = true;
    b->onClick.push_back(bind);
    return b;
  }

  // Both point at objects the engine holds and are set anew in SetUp, after the reset.
  LayoutProbe* probe = nullptr;
  GameObject* canvas = nullptr;
};

TEST_F(UiLayoutTest, WindowScaleNestingAndLocalScale) {
  GameObject* panel = Widget("Panel", canvas, Rt({1, 1}, {1, 1}, {1, 1}, {0, 0}, {400, 200}));
  GameObject* child = Widget("Close", panel, Rt({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {40, 40}));
  GameObject* loose = Engine::Get().CreateObject("NoRect", panel);  // fills its parent

  UiLayout small({640, 360});
  EXPECT_EQ(*small.RectOf(panel), (UiRect{440, 260, 200, 100}));
  // Half scale applies to offsets as well as sizes: from the corner (640, 360) the child moves in
  // by 5 and is 20 wide, so x = 640 - 5 - 20 = 615.
  EXPECT_EQ(*small.RectOf(child), (UiRect{615, 335, 20, 20}));
  EXPECT_EQ(*small.RectOf(loose), *small.RectOf(panel));

  // A popup scaled to half about its pivot (top right) shrinks towards that corner, children too.
  panel->transform.SetLocalScale({0.5f, 0.5f, 1});
  UiLayout half({1280, 720});
  EXPECT_EQ(*half.RectOf(panel), (UiRect{1080, 620, 200, 100}));
  // The panel's scale reaches the child's offset and size alike: 1280 - 5 - 20 = 1255 and 720 - 5
  // - 20 = 695.
  EXPECT_EQ(*half.RectOf(child), (UiRect{1255, 695, 20, 20}));
  EXPECT_FLOAT_EQ(half.Find(child)->scale, 0.5f);

  panel->SetActive(false);
  UiLayout hidden({1280, 720});
  // An inactive object has no rectangle, and neither has anything under it, though the child
  // itself is still active.
  EXPECT_FALSE(hidden.RectOf(panel));
  EXPECT_FALSE(hidden.RectOf(child));
}

TEST_F(UiLayoutTest, CanvasesDrawBySortingOrderAndNestedCanvasesJoinTheirParent) {
  GameObject* front = Engine::Get().CreateObject("Front");
  front->AddComponent<Canvas>()->sortingOrder = 5;
  GameObject* a = Widget("A", front, Rt({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {10, 10}));
  GameObject* b = Widget("B", canvas, Rt({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {10, 10}));
  GameObject* inner = Engine::Get().CreateObject("Inner", b);
  // An order of 100 would put this canvas after Front's 5 if it were sorted on its own.
  inner->AddComponent<Canvas>()->sortingOrder = 100;
  UiLayout layout({1280, 720});
  const auto& nodes = layout.nodes();
  // Position in the node list is draw order, so a smaller index lies underneath.
  auto index = [&](GameObject* g) {
    for (size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i].object == g) return int(i);
    return -1;
  };
  EXPECT_LT(index(b), index(a));
  EXPECT_LT(index(b), index(inner));
  EXPECT_LT(index(inner), index(a)) << "a nested canvas is part of its parent canvas";
  EXPECT_EQ(layout.Find(inner)->canvas, canvas->GetComponent<Canvas>());
}

TEST_F(UiLayoutTest, ClicksReachTheTopmostButtonThroughItsLabelButNotThroughAPanel) {
  Button* play = MakeButton("play", canvas, Rt({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {200, 80}));
  Engine::Get().CreateObject("Label", play->gameObject())->AddComponent<Text>()->text = "PLAY";
  const Vec2 centre{640, 360};
  UiLayout layout({1280, 720});
  EXPECT_EQ(layout.ButtonAt(centre), play);
  // The hit itself is the label, which has no RectTransform and so fills the button; ButtonAt goes
  // on from there to the button above it in the tree.
  EXPECT_EQ(layout.HitTest(centre)->name, "Label");
  EXPECT_EQ(layout.ButtonAt({10, 10}), nullptr);

  // A graphic that is no raycast target lets the click through; one that is blocks it.
  GameObject* dim = Widget("Dim", canvas, Rt({0, 0}, {1, 1}, {.5f, .5f}, {}, {0, 0}));
  auto* img = dim->AddComponent<Image>();
  img->raycastTarget = false;
  EXPECT_EQ(UiLayout({1280, 720}).ButtonAt(centre), play);
  img->raycastTarget = true;
  EXPECT_EQ(UiLayout({1280, 720}).ButtonAt(centre), nullptr);
  EXPECT_EQ(UiLayout({1280, 720}).HitTest(centre), dim);
}

TEST_F(UiLayoutTest, PointerPressesOnReleaseOverTheSameClickableButton) {
  Button* a = MakeButton("a", canvas, Rt({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {-200, 0}, {100, 50}));
  Button* b = MakeButton("b", canvas, Rt({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 0}, {100, 50}));
  const Vec2 pa{440, 360}, pb{840, 360};
  UiPointer pointer;
  // Builds a new layout for each click, so changes to a button made between clicks are seen.
  auto click = [&](Vec2 down, Vec2 up) {
    UiLayout layout({1280, 720});
    pointer.Down(layout, down);
    pointer.Up(layout, up);
  };
  click(pa, pa);
  click(pa, pb);  // dragged off to another button: nothing
  click(pb, {10, 10});
  // A button answers only while it is interactable and its component is enabled; each is switched
  // off in turn and restored before the last click.
  b->interactable = false;
  click(pb, pb);
  b->interactable = true;
  b->SetEnabled(false);
  click(pb, pb);
  b->SetEnabled(true);
  click(pb, pb);
  // Of the six clicks only the first and the last count.
  EXPECT_EQ(LayoutProbe::calls, (std::vector<std::string>{"a", "b"}));

  UiLayout layout({1280, 720});
  pointer.Move(layout, pa);
  EXPECT_EQ(pointer.hovered(), a);
  EXPECT_TRUE(pointer.overUi());
  pointer.Move(layout, {10, 10});
  EXPECT_EQ(pointer.hovered(), nullptr);
  EXPECT_FALSE(pointer.overUi());
}

TEST_F(UiLayoutTest, SliderFollowsThePointerWhileHeld) {
  GameObject* g = Widget("Volume", canvas, Rt({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {400, 40}));
  auto* s = g->AddComponent<Slider>();
  s->minValue = 0;
  s->maxValue = 10;
  s->wholeNumbers = true;
  Binding bind;
  bind.target = GameObjectRef(probe->gameObject());
  bind.component = "LayoutProbe";
  bind.operation = "Value";
  s->onValueChanged.push_back(bind);
  UiLayout layout({1280, 720});  // the bar spans x 440..840
  UiPointer pointer;
  pointer.Down(layout, {540, 360});
  // (540 - 440) / 400 = 0.25 of the way along a range of 0 to 10.
  EXPECT_EQ(s->value(), 3);           // 2.5 rounds to a whole number
  pointer.Move(layout, {1000, 100});  // far off the bar: clamps to the end
  EXPECT_EQ(s->value(), 10);
  pointer.Up(layout, {1000, 100});
  pointer.Move(layout, {440, 360});  // released: no longer follows
  EXPECT_EQ(s->value(), 10);
  // One call for each change of value; the release at the same spot adds none.
  EXPECT_EQ(LayoutProbe::calls, (std::vector<std::string>{"value 300", "value 1000"}));

  s->interactable = false;
  pointer.Down(UiLayout({1280, 720}), {440, 360});
  EXPECT_EQ(s->value(), 10);
}

}  // namespace
}  // namespace engine
