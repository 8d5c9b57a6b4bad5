// Web addresses, the application identifier and quitting.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/platform/application.h"
#include "engine/settings.h"

namespace {

using engine::Application;

// The application's state and the settings are shared by the whole process, so each test resets
// them on both sides.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override { Application::Reset(); }
  void TearDown() override {
    // An opener set by a test may hold references to that test's locals, so it must not outlive
    // the test.
    Application::SetUrlOpener(nullptr);
    Application::Reset();
    engine::Settings::Get().Clear();
  }
};

// The scheme is matched without regard to case, and something must follow it. Spaces and line
// breaks are refused wherever they stand, and so is an address with no scheme.
TEST_F(ApplicationTest, OnlyPlainWebAndStoreAddressesAreHandedOn) {
  struct Case {
    const char* url;
    bool safe;
  } cases[] = {
      {"https://127.0.0.1/privacy", true},
      {"HTTP://127.0.0.1", true},
      {"market://details?id=org.hauler.game", true},
      {"https://", false},
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://127.0.0.1/a b", false},
      {"https://127.0.0.1/\n--flag", false},
      {"127.0.0.1", false},
  };
  std::vector<std::string> handed;
  // Stands in for the platform's opener and keeps what reaches it, so nothing is really opened.
  Application::SetUrlOpener([&](const std::string& u) {
    handed.push_back(u);
    return true;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(Application::SafeUrl(c.url), c.safe);
    // Comparing with the count before the call shows for each address whether it was passed on:
    // one more for an accepted address, none for a refused one.
    size_t before = handed.size();
    Application::OpenURL(c.url);
    EXPECT_EQ(handed.size(), before + (c.safe ? 1 : 0));
  }
  // Every request is recorded, refused ones too, so a script can see what the game asked for.
  EXPECT_EQ(Application::openedUrls().size(), std::size(cases));
}

TEST_F(ApplicationTest, WithoutAnOpenerAnAddressIsLoggedAndRecordedOnly) {
  // The capture has to exist before the call whose messages it is to catch.
  engine::LogCapture log;
  Application::OpenURL("https://127.0.0.1/more");
  ASSERT_EQ(Application::openedUrls().size(), 1u);
  EXPECT_TRUE(log.Contains("recorded, not opened"));
  EXPECT_TRUE(log.Contains("https://127.0.0.1/more"));
}

TEST_F(ApplicationTest, IdentifierComesFromTheSettings) {
  EXPECT_EQ(Application::identifier(), Application::kDefaultIdentifier);
  engine::Settings::Get().Set("app.identifier", "org.example.test");
  EXPECT_EQ(Application::identifier(), "org.example.test");
  // A value of the wrong type counts as no value: the number 5 is not turned into text, and the
  // default comes back.
  engine::Settings::Get().Set("app.identifier", 5);
  EXPECT_EQ(Application::identifier(), Application::kDefaultIdentifier);
}

TEST_F(ApplicationTest, QuitIsRequestedOnceAndForgottenOnReset) {
  EXPECT_FALSE(Application::quitRequested());
  Application::Quit();
  EXPECT_TRUE(Application::quitRequested());
  // Quit without an argument means success, so the exit code is 0.
  EXPECT_EQ(Application::exitCode(), 0);
  Application::Reset();
  EXPECT_FALSE(Application::quitRequested());
}

}  // namespace
