/*
 * Holds the display configuration in use and moves it between the settings, the platform and the
 * UI scale. Values are handled in named groups, so that a change writes just the groups it touched
 * and a group held from the command line stays out of the file. Load reads and checks the
 * settings, Start adopts a configuration, and Apply compares a wanted one with the current one,
 * group by group, before passing it on. Changes made by the platform itself only update the
 * current values until Save.
 */
#include "engine/platform/display.h"

#include <algorithm>
#include <charconv>

#include "engine/log.h"
#include "engine/settings.h"
#include "engine/settings_file.h"
#include "engine/ui/ui_layout.h"

namespace engine {
namespace {

struct State {
  DisplayConfig current;
  // Names of groups that Write must skip, spelled as in kGroups.
  std::vector<std::string> held;
  Display::Platform platform;
};

State& S() {
  static State s;
  return s;
}

bool Held(const std::string& group) {
  const auto& h = S().held;
  return std::find(h.begin(), h.end(), group) != h.end();
}

void Release(const std::string& group) {
  auto& h = S().held;
  h.erase(std::remove(h.begin(), h.end(), group), h.end());
}

// The settings keys of each group, with their values from `c`.
std::vector<std::pair<std::string, nlohmann::json>> Values(const std::string& group,
                                                           const DisplayConfig& c) {
  if (group == "window") {
    std::vector<std::pair<std::string, nlohmann::json>> v = {{"display.width", c.window.width},
                                                             {"display.height", c.window.height}};
    // The position is written as a pair or not at all; with either coordinate at kCentered, the
    // stored position keys are left as they are.
    if (c.x != DisplayConfig::kCentered && c.y != DisplayConfig::kCentered) {
      v.push_back({"display.x", c.x});
      v.push_back({"display.y", c.y});
    }
    return v;
  }
  if (group == "fullscreen") return {{"display.fullscreen", c.fullscreen}};
  // Zero width stands for the desktop's own mode and is stored as "desktop", which Load turns back
  // into 0 x 0.
  if (group == "mode")
    return {{"display.fullscreen_mode", c.mode.width > 0 ? Display::ModeText(c.mode) : "desktop"}};
  if (group == "vsync") return {{"display.vsync", c.vsync}};
  if (group == "frameCap") return {{"display.frame_cap", c.frameCap}};
  if (group == "uiScale") return {{"display.ui_scale", c.uiScale}};
  return {};
}

constexpr const char* kGroups[] = {"window", "fullscreen", "mode", "vsync", "frameCap", "uiScale"};

bool GroupChanged(const std::string& g, const DisplayConfig& a, const DisplayConfig& b) {
  if (g == "window") return a.window != b.window || a.x != b.x || a.y != b.y;
  if (g == "fullscreen") return a.fullscreen != b.fullscreen;
  if (g == "mode") return a.mode != b.mode;
  if (g == "vsync") return a.vsync != b.vsync;
  if (g == "frameCap") return a.frameCap != b.frameCap;
  // Any other name is compared as uiScale, so a new group needs its own line here as well as in
  // Values, which returns nothing for names it does not know.
  return a.uiScale != b.uiScale;
}

// Writes the groups named (those not held) into the settings and the file.
void Write(const std::vector<std::string>& groups) {
  std::vector<std::string> keys;
  for (const std::string& g : groups) {
    if (Held(g)) continue;
    for (auto& [key, value] : Values(g, S().current)) {
      // SaveSettings receives keys without values, so the new values go into Settings first.
      Settings::Get().Set(key, value);
      keys.push_back(key);
    }
  }
  if (!keys.empty()) SaveSettings(keys);
}

void UseUiScale(int percent) {
  // The setting is a percentage and the layout takes a factor: 125 becomes 1.25.
  UiLayout::userScale = float(percent) / 100.0f;
}

}  // namespace

const std::vector<DisplayMode>& Display::WindowSizes() {
  static const std::vector<DisplayMode> sizes = {{800, 600},   {1024, 768}, {1280, 720},
                                                 {1366, 768},  {1600, 900}, {1920, 1080},
                                                 {2560, 1440}, {3840, 2160}};
  return sizes;
}

std::string Display::ModeText(DisplayMode m) {
  return std::to_string(m.width) + "x" + std::to_string(m.height);
}

bool Display::ParseMode(const std::string& text, DisplayMode& out) {
  const char* b = text.data();
  const char* e = b + text.size();
  int w = 0, h = 0;
  auto [p, ec] = std::from_chars(b, e, w);
  // The number must end exactly at an 'x'. For "1280x720" the first parse stops there with 1280,
  // and the second must use up the rest, so "1280x720p" fails. On failure `out` is untouched.
  if (ec != std::errc() || p == e || *p != 'x') return false;
  auto [q, ec2] = std::from_chars(p + 1, e, h);
  if (ec2 != std::errc() || q != e || w < 64 || h < 64 || w > 16384 || h > 16384) return false;
  out = {w, h};
  return true;
}

DisplayConfig Display::Load() {
  const Settings& s = Settings::Get();
  DisplayConfig c;
  // Out of range means the default, not the nearest limit: a UI scale of 200 loads as 100, whereas
  // Apply would clamp it to 150.
  auto bounded = [&](const char* key, int def, int lo, int hi) {
    int v = s.GetInt(key, def);
    if (v >= lo && v <= hi) return v;
    LogWarning(std::string("Setting '") + key + "' should be from " + std::to_string(lo) + " to " +
               std::to_string(hi) + "; using " + std::to_string(def));
    return def;
  };
  c.fullscreen = s.GetBool("display.fullscreen", c.fullscreen);
  c.window.width = bounded("display.width", c.window.width, 64, 16384);
  c.window.height = bounded("display.height", c.window.height, 64, 16384);
  // Both coordinates must be present, otherwise the window stays centred. kCentered lies outside
  // the accepted range, so no stored position can be mistaken for it.
  if (s.Has("display.x") && s.Has("display.y")) {
    c.x = bounded("display.x", DisplayConfig::kCentered, -65536, 65536);
    c.y = bounded("display.y", DisplayConfig::kCentered, -65536, 65536);
  }
  const std::string mode = s.GetString("display.fullscreen_mode", "desktop");
  if (mode != "desktop" && !ParseMode(mode, c.mode)) {
    LogWarning("Setting 'display.fullscreen_mode' should be \"desktop\" or WIDTHxHEIGHT, got '" +
               mode + "'; using the desktop's own");
    c.mode = {};
  }
  c.vsync = s.GetBool("display.vsync", c.vsync);
  c.frameCap = s.GetInt("display.frame_cap", c.frameCap);
  // Only the listed caps are accepted, with no rounding: 90 becomes 0.
  if (std::find(std::begin(kFrameCaps), std::end(kFrameCaps), c.frameCap) == std::end(kFrameCaps)) {
    LogWarning("Setting 'display.frame_cap' should be 30, 60, 120 or 0 (no cap); using 0");
    c.frameCap = 0;
  }
  c.uiScale = bounded("display.ui_scale", c.uiScale, kMinUiScale, kMaxUiScale);
  return c;
}

const DisplayConfig& Display::current() {
  return S().current;
}

void Display::Start(const DisplayConfig& c, std::vector<std::string> held) {
  // Neither calls the platform nor writes settings; just the UI scale takes effect here.
  S().current = c;
  S().held = std::move(held);
  UseUiScale(c.uiScale);
}

void Display::Apply(const DisplayConfig& wanted) {
  DisplayConfig c = wanted;
  c.uiScale = std::clamp(c.uiScale, kMinUiScale, kMaxUiScale);
  std::vector<std::string> changed;
  for (const char* g : kGroups)
    if (GroupChanged(g, S().current, c)) {
      // Must come before Write, which skips held groups. Groups that did not change stay held, so
      // altering the UI scale does not save a vsync value from the command line.
      Release(g);
      changed.push_back(g);
    }
  if (changed.empty()) return;
  // Set before the platform is called: if it reports back through WindowChanged during apply, that
  // report replaces this value and is what Write reads. Assigning afterwards would lose it.
  S().current = c;
  UseUiScale(c.uiScale);
  if (S().platform.apply) S().platform.apply(c);
  // The platform may have moved the window to the new size: write what it reports.
  Write(changed);
}

void Display::WindowChanged(const DisplayConfig& c) {
  // Holds are left alone, so dragging a window whose size came from the command line does not
  // cause that size to be saved.
  S().current = c;
}

void Display::Save() {
  // These are the groups the platform can change by itself; the others are written by Apply as
  // they change.
  Write({"window", "fullscreen"});
}

std::vector<DisplayMode> Display::FullscreenModes() {
  return S().platform.modes ? S().platform.modes() : std::vector<DisplayMode>{};
}

void Display::SetPlatform(Platform p) {
  S().platform = std::move(p);
}

}  // namespace engine
