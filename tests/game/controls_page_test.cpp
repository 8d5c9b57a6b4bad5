// The controls page as the menu shows it: rows filled from the bindings, a row waits for a key,
// the key is bound and written to the settings file, Escape cancels, defaults come back.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "engine/bindings.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "engine/settings_file.h"
#include "engine/ui/widgets.h"
#include "game/frontend/ControlsPage.h"
#include "tests/engine/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs the real controls page prefab under a canvas and drives it with simulated button presses
// and keys. Each test starts from default bindings and a settings path in its own temporary
// folder, so saving can be checked on disk. Pressing a row puts the page into a waiting state, and
// the key seen in a later frame is bound or, for Escape, cancels. Checks read the visible texts as
// well as the bindings behind them.
class ControlsPageTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir_ = fs::temp_directory_path() / ("hauler-controls-" + std::to_string(getpid()));
    // A leftover config.json would break the check that cancelling writes nothing.
    fs::remove_all(dir_);
    engine::SetSettingsPath(dir_ / "config.json");
    engine::Settings::Get().Clear();
    // Bindings are process-wide, so they are reset before the page loads and fills its rows from
    // them.
    engine::Bindings::Get().ResetToDefaults();
    Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
                          "children": [{"prefab": "menu/controls_page"}]}]})");
    page_ = Obj("/Canvas/ControlsPage")->GetComponent<game::ControlsPage>();
    ASSERT_TRUE(page_);
    page_->Open();
    Frames(1);
  }
  void TearDown() override {
    // The path is cleared before the folder goes, so later code does not keep pointing into it.
    engine::SetSettingsPath({});
    engine::Settings::Get().Clear();
    engine::Bindings::Get().ResetToDefaults();
    fs::remove_all(dir_);
    EngineTest::TearDown();
  }
  static std::string TextAt(const std::string& path) {
    return Obj(path)->GetComponent<engine::Text>()->text;
  }
  static void PressRow(const std::string& row) {
    Obj("/Canvas/ControlsPage/Window/Rows/" + row)->GetComponent<engine::Button>()->Press();
  }
  static void Key(const std::string& name) {
    // The key is only queued here; the page sees it during the frame that follows.
    engine::Input::PressKey(name);
    Frames(1);
  }
  fs::path dir_;
  game::ControlsPage* page_ = nullptr;
};

TEST_F(ControlsPageTest, RowsShowTheBindingsAndAPressedKeyIsBoundAndSaved) {
  const std::string row = "/Canvas/ControlsPage/Window/Rows/Throttle/";
  EXPECT_EQ(TextAt(row + "Label"), "Accelerate");
  EXPECT_EQ(TextAt(row + "Keys"), "W / Up");
  EXPECT_EQ(TextAt(row + "Pad"), "RT");
  EXPECT_EQ(TextAt("/Canvas/ControlsPage/Window/Rows/SteerLeft/Pad"), "L stick left / D-pad left");

  PressRow("Throttle");
  // Return arrives in the first frame after the press and is ignored; "I" in the next frame is
  // accepted.
  Key("Return");  // the key that pressed the focused row is not the answer
  EXPECT_EQ(page_->listening(), "throttle");
  EXPECT_TRUE(Obj("/Canvas/ControlsPage/Waiting")->activeSelf());
  EXPECT_EQ(TextAt("/Canvas/ControlsPage/Waiting/Box/Text"), "Press a key for Accelerate");
  Key("I");
  EXPECT_EQ(page_->listening(), "");
  EXPECT_FALSE(Obj("/Canvas/ControlsPage/Waiting")->activeSelf());
  // Only the first key is replaced, so the second one, Up, stays.
  EXPECT_EQ(TextAt(row + "Keys"), "I / Up");
  EXPECT_EQ(TextAt("/Canvas/ControlsPage/Window/Prompt"), "Accelerate: I");

  // The file holds it: a fresh read of the settings gives the same binding.
  engine::Settings::Get().Clear();
  ASSERT_TRUE(engine::Settings::Get().LoadFile((dir_ / "config.json").string()));
  engine::Bindings::Get().LoadFromSettings();
  EXPECT_EQ(engine::Bindings::Get().Find("throttle")->keys, (std::vector<std::string>{"I", "Up"}));
}

TEST_F(ControlsPageTest, EscapeCancelsAndDefaultsComeBack) {
  PressRow("Brake");
  // Uses up the frame in which a key is still ignored, so the Escape below counts as an answer.
  Frames(1);
  engine::Input::SetButton(engine::button::kBack, true);  // Escape is also "back"...
  Key("Escape");
  // Released after the frame, so a held back button cannot affect the steps that follow.
  engine::Input::SetButton(engine::button::kBack, false);
  EXPECT_EQ(page_->listening(), "");
  EXPECT_TRUE(Obj("/Canvas/ControlsPage")->activeSelf()) << "...which the wait keeps to itself";
  EXPECT_EQ(TextAt("/Canvas/ControlsPage/Window/Rows/Brake/Keys"), "S / Down");
  EXPECT_FALSE(fs::exists(dir_ / "config.json")) << "nothing changed, nothing written";

  PressRow("Brake");
  Frames(1);
  Key("Up");  // taken off throttle, so it never does two things
  // Throttle had "W / Up"; giving Up to the brake leaves it with W alone.
  EXPECT_EQ(TextAt("/Canvas/ControlsPage/Window/Rows/Throttle/Keys"), "W");
  Obj("/Canvas/ControlsPage/Window/Defaults")->GetComponent<engine::Button>()->Press();
  Frames(1);
  EXPECT_EQ(TextAt("/Canvas/ControlsPage/Window/Rows/Throttle/Keys"), "W / Up");
  EXPECT_EQ(TextAt("/Canvas/ControlsPage/Window/Rows/Brake/Keys"), "S / Down");

  Obj("/Canvas/ControlsPage/Window/Back")->GetComponent<engine::Button>()->Press();
  Frames(1);
  // With no row waiting, Back does close the page, unlike the Escape above.
  EXPECT_FALSE(Obj("/Canvas/ControlsPage")->activeSelf());
}

}  // namespace
