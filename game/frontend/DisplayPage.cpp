/*
 * Edits the display configuration one setting at a time. Each handler copies
 * engine::Display::current(), changes its part and gives the copy to the private Apply, which
 * passes it to the engine and then redraws from what the engine holds. The page therefore keeps no
 * configuration of its own. Resolutions builds the list that StepResolution walks.
 */
#include "game/frontend/DisplayPage.h"

#include <algorithm>
#include <iterator>

#include "engine/registry.h"
#include "game/frontend/ClickSound.h"

namespace game {
namespace {
void SetActive(const engine::GameObjectRef& g, bool on) {
  if (auto* o = g.get()) o->SetActive(on);
}

// The 0 x 0 entry that Resolutions puts first in fullscreen has no size to print.
std::string SizeText(engine::DisplayMode m) {
  if (m.width <= 0) return "DESKTOP";
  return std::to_string(m.width) + " x " + std::to_string(m.height);
}
}  // namespace

std::vector<engine::DisplayMode> DisplayPage::Resolutions(const engine::DisplayConfig& c) {
  const std::vector<engine::DisplayMode> modes = engine::Display::FullscreenModes();
  if (c.fullscreen) {
    std::vector<engine::DisplayMode> list{{0, 0}};
    list.insert(list.end(), modes.begin(), modes.end());
    // A configured mode the display does not report is still added, so StepResolution can find its
    // place in the list.
    if (c.mode.width > 0 && std::find(list.begin(), list.end(), c.mode) == list.end())
      list.push_back(c.mode);
    return list;
  }
  // A window larger than the largest mode would not fit on the screen.
  int maxW = 1 << 30, maxH = 1 << 30;
  // If no modes are reported, the limits stay at 2^30 and in practice filter nothing.
  if (!modes.empty()) {
    maxW = modes.front().width;
    maxH = modes.front().height;
    for (const auto& m : modes) maxW = std::max(maxW, m.width), maxH = std::max(maxH, m.height);
  }
  std::vector<engine::DisplayMode> list;
  for (const auto& s : engine::Display::WindowSizes())
    if (s.width <= maxW && s.height <= maxH) list.push_back(s);
  // The current window stays in the list even when it exceeds the limits, so stepping starts from
  // it.
  if (std::find(list.begin(), list.end(), c.window) == list.end()) list.push_back(c.window);
  // Orders by area, then by width: 1024 x 768 (786432 pixels) comes before 1280 x 720 (921600).
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return a.width * a.height < b.width * b.height ||
           (a.width * a.height == b.width * b.height && a.width < b.width);
  });
  return list;
}

void DisplayPage::OnEnable() {
  Refresh();
}

void DisplayPage::Open() {
  gameObject()->SetActive(true);
  PlayClick();
}

void DisplayPage::Close() {
  gameObject()->SetActive(false);
  PlayClick();
}

// Refresh must follow the engine's Apply, since it reads the configuration back from there.
void DisplayPage::Apply(const engine::DisplayConfig& c) {
  PlayClick();
  engine::Display::Apply(c);
  Refresh();
}

void DisplayPage::SetFullscreen(int on) {
  engine::DisplayConfig c = engine::Display::current();
  c.fullscreen = on != 0;
  Apply(c);
}

void DisplayPage::StepResolution(int step) {
  engine::DisplayConfig c = engine::Display::current();
  const auto list = Resolutions(c);
  const engine::DisplayMode now = c.fullscreen ? c.mode : c.window;
  auto it = std::find(list.begin(), list.end(), now);
  // A size not in the list counts as the first entry.
  long i = it == list.end() ? 0 : long(it - list.begin());
  // The ends do not wrap: with five entries, a step on from index 4 gives 5 and is clamped back to
  // 4. The list has at least one entry in both modes, so the upper bound is never below zero.
  i = std::clamp(i + (step < 0 ? -1 : 1), 0L, long(list.size()) - 1);
  if (c.fullscreen) {
    c.mode = list[size_t(i)];
  } else {
    c.window = list[size_t(i)];
    c.x = c.y = engine::DisplayConfig::kCentered;  // a new size comes up centred
  }
  Apply(c);
}

void DisplayPage::SetVsync(int on) {
  engine::DisplayConfig c = engine::Display::current();
  c.vsync = on != 0;
  Apply(c);
}

// An index outside kFrameCaps is ignored without a click or a change.
void DisplayPage::SetFrameCap(int index) {
  const int n = int(std::size(engine::Display::kFrameCaps));
  if (index < 0 || index >= n) return;
  engine::DisplayConfig c = engine::Display::current();
  c.frameCap = engine::Display::kFrameCaps[index];
  Apply(c);
}

void DisplayPage::StepUiScale(int step) {
  engine::DisplayConfig c = engine::Display::current();
  // The next step past the value held (a value the file gave between steps included).
  int next = step < 0 ? kUiScales[0] : kUiScales[std::size(kUiScales) - 1];
  // Relies on kUiScales rising. From 110, a step up stops at 125, the first larger value; a step
  // down runs through 75 and ends on 100, the last smaller one. At 150 a step up finds nothing and
  // keeps the preset 150.
  for (int v : kUiScales)
    if (step < 0 ? v < c.uiScale : v > c.uiScale) {
      next = v;
      if (step > 0) break;
    }
  c.uiScale = next;
  Apply(c);
}

void DisplayPage::Refresh() {
  const engine::DisplayConfig& c = engine::Display::current();
  SetActive(fullscreenMark, c.fullscreen);
  SetActive(windowedMark, !c.fullscreen);
  SetActive(vsyncOnMark, c.vsync);
  SetActive(vsyncOffMark, !c.vsync);
  // Stops at the shorter of the two lists; a cap that is not in kFrameCaps leaves these marks off.
  for (size_t i = 0; i < capMarks.size() && i < std::size(engine::Display::kFrameCaps); ++i)
    SetActive(capMarks[i], engine::Display::kFrameCaps[i] == c.frameCap);
  if (auto* t = resolutionText.get()) t->text = SizeText(c.fullscreen ? c.mode : c.window);
  if (auto* t = uiScaleText.get()) t->text = std::to_string(c.uiScale) + " %";
}

HAULER_COMPONENT(DisplayPage) {
  t.Field("fullscreenMark", &DisplayPage::fullscreenMark)
      .Field("windowedMark", &DisplayPage::windowedMark)
      .Field("vsyncOnMark", &DisplayPage::vsyncOnMark)
      .Field("vsyncOffMark", &DisplayPage::vsyncOffMark)
      .Field("capMarks", &DisplayPage::capMarks)
      .Field("resolutionText", &DisplayPage::resolutionText)
      .Field("uiScaleText", &DisplayPage::uiScaleText)
      .Op("Open", &DisplayPage::Open)
      .Op("Close", &DisplayPage::Close)
      .Op("SetFullscreen", &DisplayPage::SetFullscreen)
      .Op("StepResolution", &DisplayPage::StepResolution)
      .Op("SetVsync", &DisplayPage::SetVsync)
      .Op("SetFrameCap", &DisplayPage::SetFrameCap)
      .Op("StepUiScale", &DisplayPage::StepUiScale);
}

}  // namespace game
