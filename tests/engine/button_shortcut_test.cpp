// An on-screen button with a key: the key presses it once per press, only while it can be
// clicked, and its label names the key.
#include "engine/ui/button_shortcut.h"

#include <gtest/gtest.h>

#include "engine/bindings.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/registry.h"

namespace engine {

class ShortcutProbe : public Component {
 public:
  static inline int presses = 0;
  void Hit() { ++presses; }
};
HAULER_COMPONENT(ShortcutProbe) {
  t.Op("Hit", &ShortcutProbe::Hit);
}

namespace {

TEST(ButtonShortcut, TheKeyPressesAClickableButtonOncePerPressAndTheLabelNamesIt) {
  ResetAll();
  Bindings::Get().ResetToDefaults();
  ShortcutProbe::presses = 0;
  GameObject* g = Engine::Get().CreateObject("Flip");
  g->AddComponent<ShortcutProbe>();
  auto* button = g->AddComponent<Button>();
  Binding b;
  b.target = GameObjectRef(g);
  b.component = "ShortcutProbe";
  b.operation = "Hit";
  button->onClick.push_back(b);
  GameObject* labelObject = Engine::Get().CreateObject("Label", g);
  auto* label = labelObject->AddComponent<Text>();
  label->text = "FLIP";
  auto* shortcut = g->AddComponent<ButtonShortcut>();
  shortcut->action = button::kFlip;
  shortcut->label = Ref<Text>(label);
  auto tick = [] { Engine::Get().Tick(1.0f / 60.0f); };
  tick();
  EXPECT_EQ(label->text, "FLIP  T");

  Input::SetButton(button::kFlip, true);
  tick();
  tick();  // held: still one press
  EXPECT_EQ(ShortcutProbe::presses, 1);
  Input::SetButton(button::kFlip, false);
  tick();
  button->interactable = false;
  Input::SetButton(button::kFlip, true);
  tick();
  EXPECT_EQ(ShortcutProbe::presses, 1) << "a button that cannot be clicked is not pressed";
  Input::SetButton(button::kFlip, false);
  ResetAll();
}

}  // namespace
}  // namespace engine
