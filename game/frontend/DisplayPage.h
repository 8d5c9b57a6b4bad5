#pragma once
// The settings panel's display page: fullscreen or windowed, the resolution (the display's modes
// when fullscreen, window sizes otherwise), vsync, a frame cap and the UI scale. Each change is
// applied at once and written to the settings file (engine/platform/display.h); the marks and
// texts show what holds. The widgets are scene data (content/prefabs/menu/display_page.json).
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/platform/display.h"
#include "engine/ui/widgets.h"

namespace game {

class DisplayPage : public engine::Component {
 public:
  engine::GameObjectRef fullscreenMark, windowedMark;
  engine::GameObjectRef vsyncOnMark, vsyncOffMark;
  std::vector<engine::GameObjectRef> capMarks;  // 30, 60, 120, no cap
  engine::Ref<engine::Text> resolutionText;
  engine::Ref<engine::Text> uiScaleText;

  void OnEnable() override;

  void Open();
  void Close();
  void SetFullscreen(int on);
  // One step along the resolutions offered (-1 back, +1 on).
  void StepResolution(int step);
  void SetVsync(int on);
  // An index into Display::kFrameCaps.
  void SetFrameCap(int index);
  void StepUiScale(int step);

  // What the resolution row offers now: fullscreen, the desktop's own mode (0 x 0) and the
  // display's modes; windowed, the usual sizes that fit the display, with the window's own.
  static std::vector<engine::DisplayMode> Resolutions(const engine::DisplayConfig& c);
  static constexpr int kUiScales[] = {75, 100, 125, 150};

 private:
  void Apply(const engine::DisplayConfig& c);
  void Refresh();
};

}  // namespace game
