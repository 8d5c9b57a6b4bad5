/*
 * Presses the Button on the same object on the frame its action goes down, provided the button is
 * clickable and no other screen lies on top, and at start appends the action's first key to the
 * label's text.
 */
#include "engine/ui/button_shortcut.h"

#include "engine/bindings.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/screen.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/ui_layout.h"

namespace engine {

void ButtonShortcut::Start() {
  Text* t = label.get();
  if (!t) return;
  base_ = t->text;
  const ActionBinding* b = Bindings::Get().Find(action);
  if (b && !b->keys.empty()) t->text = base_ + "  " + b->keys.front();
}

namespace {
// A dialog or menu up over the button's screen covers it: its key waits like its click would.
bool OnTopScreen(GameObject* g) {
  UiScreen* own = nullptr;
  for (GameObject* o = g; o && !own; o = o->parent())
    if (auto* s = o->GetComponent<UiScreen>(); s && s->enabled()) own = s;
  UiScreen* top = UiFocus::TopScreen(UiLayout({float(Screen::width), float(Screen::height)}));
  // With no screen up the key works; a button outside every screen has a null own, so a screen
  // that is up blocks it.
  return !top || top == own;
}
}  // namespace

void ButtonShortcut::Update() {
  if (action.empty() || !Input::GetButtonDown(action)) return;
  Button* button = GetComponent<Button>();
  if (button && ButtonClickable(*button) && OnTopScreen(gameObject())) button->Press();
}

HAULER_COMPONENT(ButtonShortcut) {
  t.Field("action", &ButtonShortcut::action).Field("label", &ButtonShortcut::label);
}

}  // namespace engine
