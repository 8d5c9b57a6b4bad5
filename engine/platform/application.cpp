/*
 * Keeps one process-wide record of the quit request, the addresses asked for, focus, visibility
 * and the reasons for a hold. An address must pass a scheme check before the installed opener
 * receives it. Focus and visibility changes each set or clear a hold reason, and the engine and
 * the audio are told when the first reason arrives or the last one goes. A reset hook puts this
 * state back to its start.
 */
#include "engine/platform/application.h"

#include <cctype>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace engine {
namespace {
struct State {
  std::vector<std::string> opened;
  Application::UrlOpener opener;
  bool quit = false;
  int exitCode = 0;
  unsigned holds = 0;
  bool focused = true, visible = true;
};
State& S() {
  // Built on the first call, so static initialisers in other files can use it whatever order they
  // run in.
  static State s;
  return s;
}

std::string Lower(std::string s) {
  // Passing a negative char to tolower is undefined, hence the cast for bytes above 0x7f.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

bool Application::SafeUrl(const std::string& url) {
  if (url.empty() || url.size() > 2048) return false;
  for (unsigned char c : url)
    if (c < 0x21 || c == 0x7f) return false;  // no spaces or control bytes: one plain address
  const std::string l = Lower(url);
  for (const char* scheme : {"http://", "https://", "market://"})
    if (l.rfind(scheme, 0) == 0 && l.size() > std::char_traits<char>::length(scheme)) return true;
  return false;
}

bool Application::OpenURL(const std::string& url) {
  auto& s = S();
  s.opened.push_back(url);
  if (!SafeUrl(url)) {
    LogWarning("Web address refused (only http, https and market addresses open): " + url);
    return false;
  }
  if (!s.opener) {
    LogInfo("Web address recorded, not opened (no browser in this run): " + url);
    return true;
  }
  LogInfo("Opening web address " + url);
  if (s.opener(url)) return true;
  LogWarning("The platform could not open the web address " + url);
  return false;
}

const std::vector<std::string>& Application::openedUrls() {
  return S().opened;
}

std::string Application::identifier() {
  return Settings::Get().GetString("app.identifier", kDefaultIdentifier);
}

void Application::Quit(int exitCode) {
  auto& s = S();
  // Repeated requests log once, but the last exit code wins.
  if (!s.quit) LogInfo("Quit requested");
  s.quit = true;
  s.exitCode = exitCode;
}

bool Application::quitRequested() {
  return S().quit;
}
int Application::exitCode() {
  return S().exitCode;
}

void Application::SetUrlOpener(UrlOpener opener) {
  S().opener = std::move(opener);
}

namespace {
// A reset engine forgets a quit request and the addresses opened.
[[maybe_unused]] const bool kHooked = [] {
  Engine::Get().hooks.reset.push_back([] { Application::Reset(); });
  return true;
}();
}  // namespace

void Application::SetHeld(Hold reason, bool on) {
  auto& s = S();
  const bool before = s.holds != 0;
  if (on)
    s.holds |= unsigned(reason);
  else
    s.holds &= ~unsigned(reason);
  const bool now = s.holds != 0;
  // Reasons are bits: Unfocused (2) plus Hidden (4) gives 6. Lifting Unfocused leaves 4, so
  // nothing is sent; lifting Hidden gives 0 and releases.
  if (before == now) return;
  LogDebug(now ? "Application held: game time stands still" : "Application released");
  Engine::Get().SetHeld(now);
  Audio::Get().SetHeld(now);
}

bool Application::held() {
  return S().holds != 0;
}
bool Application::heldFor(Hold reason) {
  return (S().holds & unsigned(reason)) != 0;
}

void Application::SetFocused(bool focused) {
  if (S().focused == focused) return;
  S().focused = focused;
  // The hold changes before the message goes out, so behaviours already see the new held() in
  // their callback.
  SetHeld(Hold::Unfocused, !focused);
  Engine::Get().SendApplicationMessage(&Component::OnApplicationFocus, focused);
}

void Application::SetVisible(bool visible) {
  if (S().visible == visible) return;
  S().visible = visible;
  SetHeld(Hold::Hidden, !visible);
  // The callback takes "paused", so the flag is inverted here, unlike for focus.
  Engine::Get().SendApplicationMessage(&Component::OnApplicationPause, !visible);
}

bool Application::focused() {
  return S().focused;
}
bool Application::visible() {
  return S().visible;
}

void Application::Reset() {
  S().opened.clear();
  S().quit = false;
  S().exitCode = 0;
  S().focused = S().visible = true;
  // Clearing the mask directly bypasses SetHeld, so both listeners are told below. The installed
  // opener is kept.
  S().holds = 0;
  Engine::Get().SetHeld(false);
  Audio::Get().SetHeld(false);
}

}  // namespace engine
