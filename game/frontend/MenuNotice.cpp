#include "game/frontend/MenuNotice.h"

#include "engine/registry.h"
#include "engine/ui/ui_layout.h"
#include "game/frontend/ClickSound.h"

namespace game {

void MenuNotice::Show(std::string message) {
  PlayClick();
  if (auto* t = text.get()) t->text = std::move(message);
  gameObject()->SetActive(true);
  CancelInvoke("Hide");
  Invoke("Hide", seconds);
  // The screen shown when the notice came up; any window size stacks the screens alike.
  raisedOver_ =
      engine::Ref<engine::UiScreen>(engine::UiFocus::TopScreen(engine::UiLayout({1280, 720})));
}

void MenuNotice::Update() {
  if (raisedOver_ && !raisedOver_->isActiveAndEnabled()) Hide();
}

void MenuNotice::Hide() {
  raisedOver_.reset();
  gameObject()->SetActive(false);
}

HAULER_COMPONENT(MenuNotice) {
  t.Field("text", &MenuNotice::text)
      .Field("seconds", &MenuNotice::seconds)
      .Op("Show", &MenuNotice::Show)
      .Op("Hide", &MenuNotice::Hide);
}

}  // namespace game
