#pragma once
// Keyboard and gamepad navigation of canvases. A UiScreen marks a panel as one screen of a menu;
// the topmost active screen (last in draw order) owns the focus. The focused widget (a clickable
// button or an interactable slider inside that screen, not inside a screen nested in it) moves
// with Up and Down through every widget of the screen in reading order (rows from the top, each
// left to right) and with Left and Right to the nearest widget that way; Submit presses it,
// Cancel presses the screen's back button; left and right move a focused slider. The "back" input
// from any device (a rebound key, a gamepad's B, the system back key) reaches the same back button.
// Shared by the desktop player and the headless runner, so scripts walk menus the way a keyboard
// player does.
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/widgets.h"

namespace engine {

class UiScreen : public Component {
 public:
  Ref<Button> backButton;     // what Escape / B presses; empty: nothing
  Ref<Button> firstSelected;  // focused when the screen comes up; empty: its first widget
  // False for a screen that only answers "back" (the HUD in play): it takes no focus, and the
  // arrows and Enter pass to the game.
  bool navigation = true;

  void Update() override;
};

enum class NavKey { Up, Down, Left, Right, Submit, Cancel };

class UiFocus {
 public:
  static UiFocus& Get();

  // Keeps the focus inside the topmost screen: a widget that is no longer usable there hands
  // the focus to the screen's first one.
  void Refresh(const UiLayout& layout);
  // Returns true when the key was used (a screen is up).
  bool Key(const UiLayout& layout, NavKey key);
  // The pointer moved onto a button: the focus follows it, so mouse and keys never disagree.
  void Hover(const UiLayout& layout, Button* b);

  // While held (a page waits for a key to bind), keys pass to the game untouched.
  void Hold(bool on) { held_ = on; }
  bool held() const { return held_; }

  Component* focused() const { return focused_.get(); }
  UiScreen* screen() const { return screen_.get(); }
  void Reset();

  // The "back" input: presses the topmost screen's back button. False when no screen is up.
  bool Back(const UiLayout& layout) { return Key(layout, NavKey::Cancel); }

  // The topmost active screen of a layout, and the widgets that belong to it in draw order.
  static UiScreen* TopScreen(const UiLayout& layout);
  static std::vector<const UiNode*> Widgets(const UiLayout& layout, const UiScreen& screen);

 private:
  Ref<Component> focused_;
  Ref<UiScreen> screen_;
  // Where the focus was on screens now covered by another one, so closing a dialog gives the
  // focus back to the button that opened it.
  std::vector<std::pair<Ref<UiScreen>, Ref<Component>>> covered_;
  bool held_ = false;
};

}  // namespace engine
