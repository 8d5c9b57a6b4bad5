// Key bindings from the settings file, rebinding, and writing the settings back.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/bindings.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/settings_file.h"

namespace {

using engine::Bindings;
using engine::Settings;
using Names = std::vector<std::string>;

// Settings and bindings are single objects shared by the process. Both are put back before and
// after each test, so neither a rebound key nor a loaded value reaches the next one.
class BindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings::Get().Clear();
    Bindings::Get().ResetToDefaults();
  }
  void TearDown() override {
    Settings::Get().Clear();
    Bindings::Get().ResetToDefaults();
  }
  // The action must exist, since the result of Find is used unchecked. The list is returned as a
  // copy, so later rebinding does not change it.
  static Names Keys(const char* action) { return Bindings::Get().Find(action)->keys; }
  static Names Pad(const char* action) { return Bindings::Get().Find(action)->pad; }
};

TEST_F(BindingsTest, SettingsReplaceWhatTheyNameAndBadEntriesKeepTheDefault) {
  engine::LogCapture log;
  ASSERT_TRUE(Settings::Get().LoadText(R"({"controls": {
      "keyboard": {"throttle": ["I", "Keypad 8"], "brake": "K", "nitrous": [1, 2],
                   "jump": ["J"], "pause": ["P"], "back": ["Backspace"]},
      "gamepad": {"handbrake": ["b"], "steerLeft": "not a list of names but fine"}}})",
                                       "test"));
  Bindings::Get().LoadFromSettings();
  EXPECT_EQ(Keys("throttle"), (Names{"I", "Keypad 8"}));
  EXPECT_EQ(Keys("brake"), (Names{"K"}));  // one name for a list of one
  // A list of numbers holds no key names, so the entry is refused as a whole and logged, and the
  // default pair stays.
  EXPECT_EQ(Keys("nitrous"), (Names{"Left Shift", "Right Shift"}));
  EXPECT_TRUE(log.Contains("controls.keyboard.nitrous"));
  EXPECT_TRUE(log.Contains("controls.keyboard.jump names no action"));
  EXPECT_EQ(Keys("pause"), (Names{"P"}));
  EXPECT_EQ(Keys("back"), (Names{"Backspace", "Escape"}));  // Escape always goes back
  EXPECT_EQ(Pad("handbrake"), (Names{"b"}));
  // The settings name steerLeft under the gamepad only; the keyboard's list for the same action is
  // separate and keeps its default.
  EXPECT_EQ(Keys("steerLeft"), (Names{"A", "Left"}));

  // Not an object at all: every default stands.
  Settings::Get().Set("controls", 7);
  Bindings::Get().LoadFromSettings();
  // Loading starts again from the defaults: the "I" and "Keypad 8" of the first load are gone, not
  // kept as the last good values.
  EXPECT_EQ(Keys("throttle"), (Names{"W", "Up"}));
  EXPECT_TRUE(log.Contains("Setting 'controls' should be an object"));
}

TEST_F(BindingsTest, RebindingMovesAKeyAndRefusesWhatWouldTrapThePlayer) {
  int before = Bindings::Get().revision();
  // W is one of throttle's two default keys. The rebind replaces handbrake's whole list with W and
  // takes W out of throttle's, which leaves Up there.
  ASSERT_TRUE(Bindings::Get().RebindKey("handbrake", "W"));
  EXPECT_EQ(Keys("handbrake"), (Names{"W"}));
  EXPECT_EQ(Keys("throttle"), (Names{"Up"}));  // one key never does two things
  EXPECT_GT(Bindings::Get().revision(), before);
  // Binding an action to a key it already has succeeds and does not drop the key.
  ASSERT_TRUE(Bindings::Get().RebindKey("throttle", "Up"));
  EXPECT_EQ(Keys("throttle"), (Names{"Up"}));

  // Three refusals: a key kept for going back, an empty key name, and an action that does not
  // exist.
  EXPECT_FALSE(Bindings::Get().RebindKey("throttle", "Escape"));
  EXPECT_FALSE(Bindings::Get().RebindKey("throttle", ""));
  EXPECT_FALSE(Bindings::Get().RebindKey("fly", "G"));
  EXPECT_EQ(Bindings::Get().ActionsOfKey("Escape"), (Names{"back"}));
  // Back takes another key beside Escape, never instead of it.
  ASSERT_TRUE(Bindings::Get().RebindKey("back", "Q"));
  EXPECT_EQ(Keys("back"), (Names{"Q", "Escape"}));
  EXPECT_EQ(engine::BindingText(Keys("nitrous")), "Left Shift / Right Shift");
}

TEST_F(BindingsTest, SavedSettingsKeepEveryValueTheCommentsAndTheFileBefore) {
  auto dir =
      std::filesystem::temp_directory_path() / ("hauler-settings-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  auto path = dir / "deep" / "config.json";
  std::string error;
  // Neither the folder nor its parent exists yet, so this call has to make both along with the
  // file.
  ASSERT_TRUE(engine::EnsureSettingsFile(path, error)) << error;
  auto slurp = [](const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  // The player's own value and comment, and a value set during the run only.
  std::string mine = slurp(path);
  // The search is for a brace at the start of a line, as the file opens with comments; adding 2
  // steps over the line break and the brace. The new entry thus becomes the first member, and its
  // closing comma joins it to those that follow.
  mine.insert(mine.find("\n{") + 2, "  // my own probe\n  \"probeAddress\": \"127.0.0.2\",\n");
  std::ofstream(path) << mine;
  ASSERT_TRUE(Settings::Get().LoadFile(path.string()));
  // Changed in memory but not named in the save below, so it must not reach the file.
  Settings::Get().Set("ads.show_clock", "game");
  Bindings::Get().LoadFromSettings();
  ASSERT_TRUE(Bindings::Get().RebindKey("leverUp", "T"));
  // Rebinding changes the bindings only. They must be copied into the settings first, because
  // SaveSettings writes settings by name.
  Settings::Get().Set("controls", Bindings::Get().ToJson());
  // SaveSettings takes no path, so the file has to be set before the call.
  engine::SetSettingsPath(path);
  ASSERT_TRUE(engine::SaveSettings({"controls"}));

  std::string text = slurp(path);
  EXPECT_EQ(text.rfind("// Hauler settings", 0), 0u);
  EXPECT_NE(text.find("  // my own probe\n  \"probeAddress\": \"127.0.0.2\",\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\"leverUp\": [\"T\"]"), std::string::npos) << text;
  EXPECT_EQ(text.find("show_clock\": \"game"), std::string::npos) << "only what was saved";
  // The backup is the file exactly as it was before the save, the player's comment included.
  EXPECT_EQ(slurp(path.string() + ".bak"), mine);
  // Emptied first, so that the checks below see what the file holds and not what memory still had.
  Settings::Get().Clear();
  ASSERT_TRUE(Settings::Get().LoadFile(path.string()));
  Bindings::Get().LoadFromSettings();
  EXPECT_EQ(Keys("leverUp"), (Names{"T"}));
  EXPECT_EQ(Settings::Get().GetString("probeAddress"), "127.0.0.2");
  EXPECT_FLOAT_EQ(Settings::Get().GetFloat("audio.music_volume"), 0.7f);
  // The path outlives the test unless it is taken back, and the folder it points into is about to
  // go.
  engine::SetSettingsPath({});
  std::filesystem::remove_all(dir);
}

}  // namespace
