#include "engine/ui/button_shortcut.h"

#include "engine/bindings.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/ui/ui_layout.h"

namespace engine {

void ButtonShortcut::Start() {
  Text* t = label.get();
  if (!t) return;
  base_ = t->text;
  const ActionBinding* b = Bindings::Get().Find(action);
  if (b && !b->keys.empty()) t->text = base_ + "  " + b->keys.front();
}

void ButtonShortcut::Update() {
  if (action.empty() || !Input::GetButtonDown(action)) return;
  Button* button = GetComponent<Button>();
  if (button && ButtonClickable(*button)) button->Press();
}

HAULER_COMPONENT(ButtonShortcut) {
  t.Field("action", &ButtonShortcut::action).Field("label", &ButtonShortcut::label);
}

}  // namespace engine
