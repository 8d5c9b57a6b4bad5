// Keyboard and gamepad focus over menu screens: direction moves, covered buttons, the topmost
// screen, back buttons (from the menu keys and from the "back" input), the focus coming back when
// a dialog closes, sliders, and the HUD's screen that answers only Escape.
#include "engine/ui/ui_focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/registry.h"
#include "tests/engine/engine_fixture.h"

namespace engine {

// Drives the focus singleton with navigation keys over scenes written as JSON, and checks which
// widget holds the focus and which button was pressed. Button clicks are bound to a probe
// component that appends the button's name to a static list. The fixture clears that list and the
// focus before each test, since both outlive the scene. A layout is built afresh for each key and
// each focus query, so scene changes made in between are seen.
class FocusProbe : public Component {
 public:
  static inline std::vector<std::string> calls;
  void Hit(std::string who) { calls.push_back(who); }
};
// Scenes refer to the component and its operation by these strings, so a rename here must be
// matched in the JSON below.
HAULER_COMPONENT(FocusProbe) {
  t.Op("Hit", &FocusProbe::Hit);
}

namespace {

// Builds the JSON for one 100 x 50 button that reports its own name when clicked. `extra` is
// pasted in ahead of "onClick", so it must end with a comma when given; `children` is a list of
// objects already joined by commas.
std::string Button(const std::string& name, int x, int y, const std::string& extra = "",
                   const std::string& children = "") {
  return R"({"name":")" + name + R"(","components":[{"type":"RectTransform","anchoredPosition":[)" +
         std::to_string(x) + "," + std::to_string(y) +
         R"(],"sizeDelta":[100,50]},{"type":"Image"},{"type":"Button",)" + extra +
         R"("onClick":[{"target":"/Probe","component":"FocusProbe","operation":"Hit","string":")" +
         name + R"("}]}],"children":[)" + children + "]}";
}

class UiFocusTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    FocusProbe::calls.clear();
    UiFocus::Get().Reset();
  }
  // A 3 x 2 grid (A B C over D E F), B covered by a lock, a dialog and a slider screen.
  void LoadMenu() {
    // The lock has no RectTransform, so it fills B and covers it entirely. B is also not
    // interactable, while the lock is a working button of its own.
    std::string grid =
        Button("A", -200, 100) + "," +
        Button("B", 0, 100, R"("interactable":false,)",
               R"({"name":"Lock","components":[{"type":"Image"},)"
               R"({"type":"Button","onClick":[{"target":"/Probe",)"
               R"("component":"FocusProbe","operation":"Hit","string":"Lock"}]}]})") +
        "," + Button("C", 200, 100) + "," + Button("D", -200, -100) + "," + Button("E", 0, -100) +
        "," + Button("F", 200, -100);
    // The dialog is nested inside the menu, whereas the slider screen is its sibling. Both start
    // inactive, and a test switches on the one it needs.
    Load(R"({"objects":[{"name":"Probe","components":[{"type":"FocusProbe"}]},
      {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
        {"name":"Menu","components":[{"type":"UiScreen","backButton":"F"}],"children":[)" +
         grid + R"(,
          {"name":"Dialog","active":false,"components":[{"type":"UiScreen","backButton":"No",
            "firstSelected":"No"}],"children":[)" +
         Button("Yes", -100, 0) + "," + Button("No", 100, 0) + R"(]}]},
        {"name":"Sliders","active":false,"components":[{"type":"UiScreen"},
          {"type":"RectTransform","sizeDelta":[400,100]}],"children":[
          {"name":"Volume","components":[{"type":"RectTransform","sizeDelta":[300,40]},
            {"type":"Slider","value":0.5}]}]}]}]})");
  }
  std::string Focused() {
    // Refreshing first lets the focus react to objects shown or hidden since the last key; without
    // it a stale widget could be reported.
    UiFocus::Get().Refresh(layout());
    auto* f = UiFocus::Get().focused();
    return f ? f->gameObject()->name : "none";
  }
  UiLayout layout() { return UiLayout({1280, 720}); }
  void Key(NavKey k) { UiFocus::Get().Key(layout(), k); }
};

TEST_F(UiFocusTest, UpAndDownReadTheScreenInOrderLeftAndRightMoveToTheNearestWidgetThatWay) {
  LoadMenu();
  EXPECT_EQ(Focused(), "A") << "the screen's first widget";
  struct Step {
    NavKey key;
    const char* expect;
  } steps[] = {
      {NavKey::Right, "Lock"},  // the covered button hands the focus to its lock
      {NavKey::Right, "C"},    {NavKey::Right, "C"},  // nothing further right
      {NavKey::Down, "D"},                            // on to the next row's first
      {NavKey::Right, "E"},    {NavKey::Down, "F"},  {NavKey::Down, "F"},  // the last one
      {NavKey::Up, "E"},       {NavKey::Up, "D"},    {NavKey::Up, "C"},
      {NavKey::Left, "Lock"},  {NavKey::Left, "A"},  {NavKey::Up, "A"},
  };
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(Focused(), s.expect);
  }
  Key(NavKey::Right);
  Key(NavKey::Submit);
  EXPECT_EQ(FocusProbe::calls, std::vector<std::string>{"Lock"}) << "Enter clicks what it shows";
}

TEST_F(UiFocusTest, TheTopmostScreenOwnsTheFocusAndBackPressesItsBackButton) {
  LoadMenu();
  Key(NavKey::Cancel);
  EXPECT_EQ(FocusProbe::calls, std::vector<std::string>{"F"});
  Obj("/Canvas/Menu/Dialog")->SetActive(true);
  EXPECT_EQ(Focused(), "No") << "a dialog opens on its first-selected button";
  Key(NavKey::Left);
  EXPECT_EQ(Focused(), "Yes");
  Key(NavKey::Up);
  EXPECT_EQ(Focused(), "Yes") << "the menu under the dialog is out of reach";
  Key(NavKey::Cancel);
  EXPECT_EQ(FocusProbe::calls.back(), "No");
  Obj("/Canvas/Menu/Dialog")->SetActive(false);
  EXPECT_EQ(Focused(), "A") << "back on the menu where its focus was";
  // The button that opened a dialog has the focus again when it closes; the dialog itself
  // opens afresh each time.
  for (int i = 0; i < 3; ++i) Key(NavKey::Down);
  EXPECT_EQ(Focused(), "D");
  Key(NavKey::Right);
  ASSERT_EQ(Focused(), "E");
  Obj("/Canvas/Menu/Dialog")->SetActive(true);
  EXPECT_EQ(Focused(), "No");
  Key(NavKey::Left);
  Obj("/Canvas/Menu/Dialog")->SetActive(false);
  EXPECT_EQ(Focused(), "E");
  Obj("/Canvas/Menu/Dialog")->SetActive(true);
  EXPECT_EQ(Focused(), "No");
  Obj("/Canvas/Menu/Dialog")->SetActive(false);
  Key(NavKey::Left);
  Key(NavKey::Up);
  // A button that stops being clickable gives the focus up.
  Key(NavKey::Right);
  Key(NavKey::Right);
  Obj("/Canvas/Menu/C")->SetActive(false);
  EXPECT_EQ(Focused(), "A");
}

// A settings window: a button with its slider beside it, two wide sliders under them, then a row
// of three buttons. Down reaches every one of them in turn and Up walks back the same way, though
// a slider keeps Left and Right for its value.
TEST_F(UiFocusTest, UpAndDownReachSlidersBesideAndBetweenButtons) {
  auto slider = [](const std::string& name, int x, int y, int w) {
    return R"({"name":")" + name +
           R"(","components":[{"type":"RectTransform","anchoredPosition":[)" + std::to_string(x) +
           "," + std::to_string(y) + R"(],"sizeDelta":[)" + std::to_string(w) +
           R"(,36]},{"type":"Slider","value":0.5}]})";
  };
  Load(R"({"objects":[{"name":"Probe","components":[{"type":"FocusProbe"}]},
    {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
      {"name":"Settings","components":[{"type":"UiScreen"}],"children":[)" +
       Button("Sound", -95, 200) + "," + slider("Volume", 205, 200, 300) + "," +
       slider("Music", 82, 130, 546) + "," + slider("Effects", 82, 65, 546) + "," +
       Button("Low", -95, -20) + "," + Button("Medium", 90, -20) + "," + Button("High", 275, -20) +
       R"(]}]}]})");
  const std::vector<std::string> order = {"Sound", "Volume", "Music", "Effects",
                                          "Low",   "Medium", "High"};
  EXPECT_EQ(Focused(), "Sound");
  for (size_t i = 1; i < order.size(); ++i) {
    Key(NavKey::Down);
    EXPECT_EQ(Focused(), order[i]);
  }
  for (size_t i = order.size() - 1; i-- > 0;) {
    Key(NavKey::Up);
    EXPECT_EQ(Focused(), order[i]);
  }
}

TEST_F(UiFocusTest, LeftAndRightMoveAFocusedSliderInTenths) {
  LoadMenu();
  // The menu stays active beneath; the slider screen comes later among the canvas's children and
  // takes the focus.
  Obj("/Canvas/Sliders")->SetActive(true);
  EXPECT_EQ(Focused(), "Volume");
  auto* s = Obj("/Canvas/Sliders/Volume")->GetComponent<Slider>();
  Key(NavKey::Right);
  EXPECT_NEAR(s->value(), 0.6f, 1e-5);
  // Six steps take 0.6 down to 0, and the last two must change nothing.
  for (int i = 0; i < 8; ++i) Key(NavKey::Left);
  EXPECT_NEAR(s->value(), 0.0f, 1e-5) << "held at the end of its range";
}

// The HUD in play: Escape, a gamepad's B or the "back" input press its pause button, once a
// frame, unless a dialog or an overlay is over it; arrows and Enter are the driver's.
TEST_F(UiFocusTest, AScreenWithoutNavigationAnswersOnlyBack) {
  Load(R"({"objects":[{"name":"Probe","components":[{"type":"FocusProbe"}]},
    {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
      {"name":"Hud","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],
        "sizeDelta":[0,0]},{"type":"UiScreen","backButton":"Pause","navigation":false}],
       "children":[)" +
       Button("Pause", 500, 300) + "," + Button("Flip", 380, 300) + R"(]},
      {"name":"Dialog","active":false,"components":[{"type":"UiScreen","backButton":"Resume"}],
       "children":[)" +
       Button("Resume", 0, 0) + R"(]},
      {"name":"Loading","active":false,"components":[{"type":"RectTransform","anchorMin":[0,0],
        "anchorMax":[1,1],"sizeDelta":[0,0]},{"type":"Image"}]}]}]})");
  EXPECT_EQ(Focused(), "none") << "no focus ring in play";
  for (NavKey k : {NavKey::Up, NavKey::Down, NavKey::Left, NavKey::Right, NavKey::Submit})
    EXPECT_FALSE(UiFocus::Get().Key(layout(), k));
  UiFocus::Get().Hover(layout(), Obj("/Canvas/Hud/Flip")->GetComponent<engine::Button>());
  EXPECT_EQ(Focused(), "none");
  EXPECT_TRUE(UiFocus::Get().Key(layout(), NavKey::Cancel));
  EXPECT_EQ(FocusProbe::calls, std::vector<std::string>{"Pause"});

  // The "back" input, seen by every screen, presses one button a frame.
  Input::SetButton(button::kBack, true);
  Frames(1);
  Input::SetButton(button::kBack, false);
  Frames(1);
  EXPECT_EQ(FocusProbe::calls, (std::vector<std::string>{"Pause", "Pause"}));
  Obj("/Canvas/Dialog")->SetActive(true);
  Input::SetButton(button::kBack, true);
  Frames(1);
  Input::SetButton(button::kBack, false);
  EXPECT_EQ(FocusProbe::calls.back(), "Resume") << "the dialog on top answers";
  EXPECT_EQ(FocusProbe::calls.size(), 3u);

  // An overlay without a screen (loading) keeps Escape from the pause button under it.
  Obj("/Canvas/Dialog")->SetActive(false);
  Obj("/Canvas/Loading")->SetActive(true);
  Key(NavKey::Cancel);
  EXPECT_EQ(FocusProbe::calls.size(), 3u);
}

TEST_F(UiFocusTest, WithNoScreenUpKeysAreLeftToTheGame) {
  Load(R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}]}]})");
  // False tells the caller that the key was not used, so the game may act on it.
  EXPECT_FALSE(UiFocus::Get().Key(layout(), NavKey::Cancel));
  EXPECT_EQ(UiFocus::Get().focused(), nullptr);
}

}  // namespace
}  // namespace engine
