#pragma once
// Where each UI widget lands on screen, and which widget a pointer hits. Pure layout math over
// the scene's canvases: the renderer, the desktop player's mouse handling, the headless runner
// and tests share it. Screen coordinates are window pixels with the origin at the bottom left,
// as Input::mousePosition reports them.
//
// A canvas is scaled from its reference resolution to the window by the geometric mean of the
// width and height ratios, so a 16:9 window scales exactly and other shapes stay balanced. A
// RectTransform places its object inside the parent's rectangle from its anchors, pivot,
// anchoredPosition and sizeDelta; the object's localScale (x, y) scales it about its pivot.
// Objects without a RectTransform fill their parent's rectangle.
#include <optional>
#include <vector>

#include "engine/math.h"
#include "engine/ui/widgets.h"

namespace engine {

struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;  // bottom-left corner and size
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

struct UiNode {
  GameObject* object = nullptr;
  Canvas* canvas = nullptr;  // the root canvas above this object
  UiRect screen;             // window pixels
  float scale = 1;           // design pixels to window pixels (canvas scale times local scale)
  int depth = 0;             // nesting below the canvas (the canvas itself is 0)
};

class UiLayout {
 public:
  UiLayout() = default;
  // Lays out every active canvas of the current scene for a window of `windowSize` pixels.
  // Node pointers are valid until the scene changes (the next frame at the latest).
  explicit UiLayout(Vec2 windowSize);

  // Draw order: canvases by sortingOrder (stable in hierarchy order), each depth first.
  const std::vector<UiNode>& nodes() const { return nodes_; }
  const UiNode* Find(const GameObject* object) const;
  std::optional<UiRect> RectOf(const GameObject* object) const;
  Vec2 windowSize() const { return window_; }

  // The topmost object under `p` that takes pointer hits: an enabled Graphic with raycastTarget,
  // or a Button or Slider. Returns nullptr over empty screen.
  GameObject* HitTest(Vec2 p) const;
  // The Button or Slider that receives a click at `p`: found on the hit object or its parents,
  // as a click on a button's label presses the button. A panel above the button blocks it.
  Button* ButtonAt(Vec2 p) const;
  Slider* SliderAt(Vec2 p) const;

  // The player's UI scale (the display.ui_scale setting), over every canvas's own scale.
  static inline float userScale = 1;
  static float CanvasScale(Vec2 referenceResolution, Vec2 windowSize);
  // The scale of a canvas that fits inside: the smaller of the two ratios.
  static float FitScale(Vec2 referenceResolution, Vec2 windowSize);
  // One RectTransform inside its parent's rectangle (both in the same units).
  static UiRect Place(const UiRect& parent, const RectTransform& rt);

 private:
  template <class T>
  T* ReceiverAt(Vec2 p) const;
  Vec2 window_;
  std::vector<UiNode> nodes_;
};

// Mouse (or primary touch) handling for buttons and sliders, shared by the desktop player and
// the headless runner: press on a button, release on the same button = one Press(); a press on
// a slider drags its value until release.
class UiPointer {
 public:
  void Move(const UiLayout& layout, Vec2 p);
  void Down(const UiLayout& layout, Vec2 p);
  void Up(const UiLayout& layout, Vec2 p);
  // Forgets hover and press (window lost focus, scene changed).
  void Cancel();

  Button* hovered() const { return hovered_.get(); }
  Button* pressed() const { return pressed_.get(); }
  Slider* dragging() const { return dragging_.get(); }
  // True while the pointer is over a widget that takes hits (game code may ignore such clicks).
  bool overUi() const { return overUi_; }

  // Sets a slider from a pointer x position across its rectangle.
  static void DragSlider(Slider& s, const UiRect& rect, Vec2 p);

 private:
  Ref<Button> hovered_, pressed_;
  Ref<Slider> dragging_;
  bool overUi_ = false;
};

// Whether a button takes clicks now: interactable, enabled and on an active object.
bool ButtonClickable(const Button& b);

}  // namespace engine
