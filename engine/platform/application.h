#pragma once
// What the game asks of the platform it runs on: open a web address, name the application,
// quit. The desktop player installs a browser opener; without one (headless runs, tests) an
// address is logged and recorded, never opened, so scripts can check what would have opened.
//
// And what the platform tells the game: focus and visibility, and holds. A held application is
// as a phone's app behind another activity or in the background: its game time stands still
// (no frame steps run, neither clock advances; Time::realtimeSinceStartup still does), its sound
// is paused and the platform services still answer. The game's own time scale is not touched,
// so a dialog that paused the game is still paused when the hold ends.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Application {
 public:
  // Hands `url` to the installed opener. Only http, https and market addresses are handed on:
  // addresses can come from downloaded data, and other schemes (file, javascript, ...) could
  // open local files or programs. Every address asked for is recorded, refused or not.
  // False when the address was refused or the platform could not open it; a run without an
  // opener only records it and counts it as opened.
  static bool OpenURL(const std::string& url);
  static const std::vector<std::string>& openedUrls();
  static bool SafeUrl(const std::string& url);

  // The platform's application identifier: the setting "app.identifier".
  static std::string identifier();

  // Asks for a clean quit: the frame loop ends after the current frame, then objects are torn
  // down and the store is closed (nothing written so far is lost). Does not return early.
  static void Quit(int exitCode = 0);
  static bool quitRequested();
  static int exitCode();

  // The opener returns false when the platform could not open the address (logged).
  using UrlOpener = std::function<bool(const std::string&)>;
  static void SetUrlOpener(UrlOpener opener);

  enum class Hold : unsigned {
    Covered = 1,    // another activity covers the game (a full-screen ad)
    Unfocused = 2,  // the window or page lost the input focus
    Hidden = 4,     // minimised, or the page is not visible
  };
  // Any number of reasons can hold at once; the game runs again when the last is lifted.
  static void SetHeld(Hold reason, bool on);
  static bool held();
  static bool heldFor(Hold reason);

  // The platform backend reports focus and visibility here: the desktop player from its
  // window's events, a browser page from its focus and visibility events. Each change holds or
  // releases the game, and behaviours hear OnApplicationFocus / OnApplicationPause at once.
  static void SetFocused(bool focused);
  static void SetVisible(bool visible);
  static bool focused();
  static bool visible();

  // Forgets recorded addresses, holds, focus and visibility changes and a pending quit (tests, a
  // new run).
  static void Reset();

  static constexpr const char* kDefaultIdentifier = "org.hauler.game";
};

}  // namespace engine
