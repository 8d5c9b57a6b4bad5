#include "engine/ui/back_button.h"

#include "engine/input.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "engine/ui/ui_layout.h"

namespace engine {

namespace {
// Hit tests need a window; the design size gives the same stacking as any other.
constexpr Vec2 kLayoutSize = {1280, 720};
int handledFrame = -1;
}  // namespace

bool BackButton::PressTopmost() {
  UiLayout layout(kLayoutSize);
  const auto& nodes = layout.nodes();
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    auto* mark = it->object->GetComponent<BackButton>();
    if (!mark || !mark->isActiveAndEnabled()) continue;
    auto* button = it->object->GetComponent<Button>();
    if (!button || !ButtonClickable(*button)) continue;
    if (layout.ButtonAt(it->screen.center()) != button) continue;  // under another dialog
    button->Press();
    return true;
  }
  return false;
}

void BackButton::Update() {
  // Every back button sees the press; the first to run this frame answers for all of them.
  if (!Input::GetButtonDown(button::kBack) || handledFrame == Time::frameCount) return;
  handledFrame = Time::frameCount;
  PressTopmost();
}

HAULER_COMPONENT(BackButton) {}

}  // namespace engine
