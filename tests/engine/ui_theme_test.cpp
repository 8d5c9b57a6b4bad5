// The UI theme as data (styles picked by name or by kind, refused values) and the dialog
// transitions, which change only how a dialog is drawn, never when its widgets answer.
#include "engine/ui/ui_theme.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "engine/ui/ui_transitions.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

// Covers the UI theme as it travels from JSON text to styles, and the fade and growth of a dialog
// as it opens. The theme tests parse small documents and either look styles up or expect a
// FieldError that names the bad field; one goes through Assets, which sets the current theme
// shared by the whole program and must be cleared again. The transition tests feed one
// UiTransitions object a layout and a made-up time, then read back the alpha and scale to draw
// with.
nlohmann::json Theme(const std::string& text) {
  return nlohmann::json::parse(text);
}

TEST(UiTheme, StylesByNameThenByKindThenFlat) {
  LoadContext ctx;
  UiTheme t = ReadUiTheme(Theme(R"({"styles": {"panel": {"radius": 18, "shadow": 12},
      "chip": {"radius": 28}}, "typeSizes": [48, 18, 28]})"),
                          ctx);
  EXPECT_EQ(t.Style("chip", "panel").radius, 28);
  // An empty name goes straight to the kind's style.
  EXPECT_EQ(t.Style("", "panel").shadow, 12);
  EXPECT_EQ(t.Style("nosuch", "panel").radius, 18) << "an unknown name falls back to the kind";
  EXPECT_EQ(t.Style("", "button").radius, 0) << "a kind the theme lacks draws flat";
  // Sizes come out in ascending order, whatever order the file lists them in.
  EXPECT_EQ(t.typeSizes, (std::vector<int>{18, 28, 48}));

  Image img;
  // The two flags decide before the image's own fields do; only with both false does fillMethod
  // separate a bar from a panel.
  EXPECT_EQ(ImageKind(img, true, false), "button");
  EXPECT_EQ(ImageKind(img, false, true), "backdrop");
  EXPECT_EQ(ImageKind(img, false, false), "panel");
  img.fillMethod = 1;
  EXPECT_EQ(ImageKind(img, false, false), "bar");
}

TEST(UiTheme, RefusesWhatWouldDrawWrongNamingIt) {
  // Each row pairs a theme with the text its error message must contain. The rows cover values out
  // of range, an unknown field and a wrong JSON type.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"styles": {"panel": {"radius": -4}}})", "radius"},
      {R"({"styles": {"panel": {"radius": 4, "glow": 1}}})", "glow"},
      {R"({"styles": {"panel": {"shadowOffset": [0, 900]}}})", "shadowOffset"},
      {R"({"styles": ["panel"]})", "styles"},
      {R"({"transitionFromScale": 0})", "transitionFromScale"},
      {R"({"transitionSeconds": 30})", "transitionSeconds"},
      {R"({"typeSizes": [18, 0]})", "typeSizes"},
      {R"({"focusColour": "#fff"})", "focusColour"},
  };
  for (auto [text, named] : cases) {
    SCOPED_TRACE(text);
    LoadContext ctx;
    try {
      ReadUiTheme(Theme(text), ctx);
      // Reached only if the theme was taken without an exception; the failure is recorded and the
      // loop goes on to the next row.
      ADD_FAILURE() << "accepted";
    } catch (const FieldError& e) {
      EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
    }
  }
}

TEST(UiTheme, AnAssetFileSetsItAndClearingRestoresTheDefaults) {
  Assets::Get().LoadJson(Theme(R"({"uiTheme": {"focusWidth": 7}})"), "theme.json");
  EXPECT_EQ(CurrentUiTheme().focusWidth, 7);
  try {
    Assets::Get().LoadJson(Theme(R"({"uiTheme": {"focusWidth": "wide"}})"), "bad.json");
    ADD_FAILURE() << "accepted";
  } catch (const FieldError& e) {
    // The message must give the file's name too, so that a bad value can be traced among several
    // asset files.
    EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
  }
  // The current theme outlives this test, so clearing also keeps the width of 7 from reaching
  // later ones.
  Assets::Get().Clear();
  EXPECT_EQ(CurrentUiTheme().focusWidth, UiTheme{}.focusWidth);
}

class UiTransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    GameObject* canvas = Engine::Get().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    dialog = Engine::Get().CreateObject("Dialog", canvas);
    // No anchors are set on the dialog or its button, so the click test counts on the defaults
    // centring both in the 1280 x 720 window.
    dialog->AddComponent<RectTransform>()->sizeDelta = {400, 300};
    dialog->AddComponent<UiTransition>();
    GameObject* ok = Engine::Get().CreateObject("Ok", dialog);
    ok->AddComponent<RectTransform>()->sizeDelta = {100, 50};
    ok->AddComponent<Image>();
    button = ok->AddComponent<Button>();
    plain = Engine::Get().CreateObject("Plain", canvas);
    plain->AddComponent<RectTransform>();
  }
  void TearDown() override { ResetAll(); }
  // Plays one frame at the given time, with a transition of 0.2 seconds starting from scale 0.9.
  // The time is passed in, so tests jump ahead without waiting; calls within a test must go
  // forward in time.
  UiAppearance At(double now) {
    transitions.Update(UiLayout({1280, 720}), now, 0.2f, 0.9f);
    return transitions.Of(dialog);
  }

  GameObject* dialog = nullptr;
  GameObject* plain = nullptr;
  Button* button = nullptr;
  UiTransitions transitions;
};

TEST_F(UiTransitionTest, ADialogFadesAndGrowsInOnRealTimeAndStartsAgainWhenReopened) {
  // The first update that sees the dialog starts its transition, so 100.0 is the zero point: 100.1
  // is half way and 100.2 the end.
  UiAppearance first = At(100.0);
  EXPECT_FLOAT_EQ(first.alpha, 0);
  EXPECT_FLOAT_EQ(first.scale, 0.9f);
  UiAppearance mid = At(100.1);
  EXPECT_GT(mid.alpha, 0.5f) << "eases out: more than half there at half time";
  EXPECT_LT(mid.alpha, 1);
  EXPECT_GT(mid.scale, 0.9f);
  EXPECT_LT(mid.scale, 1);
  EXPECT_TRUE(At(100.2).done());
  EXPECT_TRUE(At(500.0).done()) << "a dialog left open stays settled";
  EXPECT_TRUE(transitions.Of(plain).done()) << "unmarked objects never animate";

  dialog->SetActive(false);
  // A frame has to run while the dialog is closed, so that the update finds it gone and the next
  // opening counts as a new one.
  At(501.0);
  dialog->SetActive(true);
  EXPECT_FLOAT_EQ(At(502.0).alpha, 0) << "reopened: fades in again";
}

TEST_F(UiTransitionTest, TheDialogsButtonTakesAClickOnItsFirstFrame) {
  // Starts the transition, so the click is tried while the dialog is still at alpha 0.
  At(0.0);
  // Hit tests read the layout, never the transition: the button sits where it will settle.
  UiLayout layout({1280, 720});
  EXPECT_EQ(layout.ButtonAt({640, 360}), button);
}

}  // namespace
}  // namespace engine
