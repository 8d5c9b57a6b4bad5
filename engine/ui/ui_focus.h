#pragma once
// Keyboard and gamepad navigation of canvases. A UiScreen marks a panel as one screen of a menu;
// the topmost active screen (last in draw order) owns the focus. The focused widget (a clickable
// button or an interactable slider inside that screen, not inside a screen nested in it) moves
// with the arrows / d-pad to the nearest widget in that direction; Submit presses it, Cancel
// presses the screen's back button; left and right move a focused slider. Shared by the desktop
// player and the headless runner, so scripts walk menus the way a keyboard player does.
#include "engine/component.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/widgets.h"

namespace engine {

class UiScreen : public Component {
 public:
  Ref<Button> backButton;     // what Escape / B presses; empty: nothing
  Ref<Button> firstSelected;  // focused when the screen comes up; empty: its first widget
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

  // The topmost active screen of a layout, and the widgets that belong to it in draw order.
  static UiScreen* TopScreen(const UiLayout& layout);
  static std::vector<const UiNode*> Widgets(const UiLayout& layout, const UiScreen& screen);

 private:
  Ref<Component> focused_;
  Ref<UiScreen> screen_;
  bool held_ = false;
};

}  // namespace engine
