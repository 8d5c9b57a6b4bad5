#pragma once
// What the game asks of the platform it runs on: open a web address, name the application,
// quit. The desktop player installs a browser opener; without one (headless runs, tests) an
// address is logged and recorded, never opened, so scripts can check what would have opened.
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

  // Forgets recorded addresses and a pending quit (tests, a new run).
  static void Reset();

  static constexpr const char* kDefaultIdentifier = "org.hauler.game";
};

}  // namespace engine
