/*
 * Turns the scene's active canvases into a flat list of window rectangles, then answers pointer
 * queries from that list. The constructor sorts the root canvases and has Builder walk each one
 * parent first, so a later node lies above an earlier one and the hit tests search from the back.
 * UiPointer keeps hover, press and drag between calls and asks the layout passed to each call, so
 * its Down and Up may use different layouts. Receivers are found without looking at interactable;
 * that check is left to the callers.
 */
#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace engine {
namespace {

// Maps a node's local design rectangle to the window: screen = offset + k * local.
struct Affine {
  Vec2 k{1, 1};
  Vec2 o{0, 0};
  UiRect Apply(const UiRect& r) const {
    float x0 = o.x + k.x * r.x, x1 = o.x + k.x * (r.x + r.w);
    float y0 = o.y + k.y * r.y, y1 = o.y + k.y * (r.y + r.h);
    // A negative scale swaps the two edges; taking the minimum and the absolute difference keeps
    // the size non-negative, which Contains relies on.
    return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
  }
};

struct Builder {
  std::vector<UiNode>& out;
  Canvas* canvas;

  void Visit(GameObject& g, const UiRect& parentLocal, const Affine& parent, int depth) {
    // An inactive object drops out with its whole subtree, since its children are visited only
    // from here.
    if (!g.activeSelf()) return;
    UiRect local = parentLocal;
    Affine a = parent;
    // The canvas object itself keeps the full design rectangle; its own RectTransform and local
    // scale are not applied.
    if (depth > 0) {
      if (auto* rt = g.GetComponent<RectTransform>()) {
        local = UiLayout::Place(parentLocal, *rt);
        Vec3 s = g.transform.localScale();
        if (s.x != 1 || s.y != 1) {
          // Scale about the pivot: pivot point P stays, everything else moves towards it.
          Vec2 pv{local.x + local.w * rt->pivot.x, local.y + local.h * rt->pivot.y};
          // The offset must be computed before k changes, as it uses the parent's scale. With k 1,
          // offset 0, pivot at 100 and scale 0.5, the offset becomes 50: local 100 stays at 100
          // and local 200 lands on 150.
          a.o = {a.o.x + a.k.x * pv.x * (1 - s.x), a.o.y + a.k.y * pv.y * (1 - s.y)};
          a.k = {a.k.x * s.x, a.k.y * s.y};
        }
      }
    }
    UiNode n;
    n.object = &g;
    n.canvas = canvas;
    n.screen = a.Apply(local);
    n.scale = std::sqrt(std::fabs(a.k.x * a.k.y));
    n.depth = depth;
    out.push_back(n);
    for (auto& child : g.children()) Visit(*child, local, a, depth + 1);
  }
};

// Climbs from the hit object up to and including the canvas, passing over disabled components on
// the way.
template <class T>
T* ReceiverOn(GameObject* g, Canvas* stopAt) {
  for (GameObject* o = g; o; o = o->parent()) {
    if (auto* t = o->GetComponent<T>(); t && t->enabled()) return t;
    if (stopAt && o == stopAt->gameObject()) break;
  }
  return nullptr;
}

bool TakesHits(const GameObject& g) {
  for (auto* gr : g.GetComponents<Graphic>())
    if (gr->enabled() && gr->raycastTarget) return true;
  if (auto* b = g.GetComponent<Button>(); b && b->enabled()) return true;
  if (auto* s = g.GetComponent<Slider>(); s && s->enabled()) return true;
  return false;
}

}  // namespace

float UiLayout::FitScale(Vec2 ref, Vec2 window) {
  if (ref.x <= 0 || ref.y <= 0 || window.x <= 0 || window.y <= 0) return 1;
  return std::min(window.x / ref.x, window.y / ref.y);
}

float UiLayout::CanvasScale(Vec2 ref, Vec2 window) {
  // A scale of 1 for an empty size keeps the constructor from dividing by zero. A 1280x720
  // reference in a 2560x720 window has ratios 2 and 1, giving about 1.41 here and 1 in FitScale.
  if (ref.x <= 0 || ref.y <= 0 || window.x <= 0 || window.y <= 0) return 1;
  return std::sqrt((window.x / ref.x) * (window.y / ref.y));
}

UiRect UiLayout::Place(const UiRect& parent, const RectTransform& rt) {
  float minX = parent.x + parent.w * rt.anchorMin.x, minY = parent.y + parent.h * rt.anchorMin.y;
  float maxX = parent.x + parent.w * rt.anchorMax.x, maxY = parent.y + parent.h * rt.anchorMax.y;
  // With the anchors together, sizeDelta is the size itself; with them apart, it is added to the
  // span. In a parent 200 wide, anchors 0 and 1 with sizeDelta -20 give 180, and a centred pivot
  // then puts the left edge at 10.
  float w = (maxX - minX) + rt.sizeDelta.x;
  float h = (maxY - minY) + rt.sizeDelta.y;
  // The pivot sits at the anchored position, measured from the pivot's point between the anchors.
  float px = LerpF(minX, maxX, rt.pivot.x) + rt.anchoredPosition.x;
  float py = LerpF(minY, maxY, rt.pivot.y) + rt.anchoredPosition.y;
  return {px - w * rt.pivot.x, py - h * rt.pivot.y, w, h};
}

UiLayout::UiLayout(Vec2 windowSize) : window_(windowSize) {
  struct Root {
    Canvas* canvas;
    int order;
  };
  std::vector<Root> roots;
  int order = 0;
  Engine::Get().VisitObjects([&](GameObject& g) {
    auto* c = g.GetComponent<Canvas>();
    if (!c || !c->enabled() || !g.activeInHierarchy()) return;
    // A canvas inside another canvas is laid out as part of the outer one.
    for (GameObject* p = g.parent(); p; p = p->parent())
      if (auto* outer = p->GetComponent<Canvas>(); outer && outer->enabled()) return;
    roots.push_back({c, order++});
  });
  std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
    return a.canvas->sortingOrder < b.canvas->sortingOrder;
  });
  for (const Root& r : roots) {
    float s = (r.canvas->fitInside ? FitScale(r.canvas->referenceResolution, windowSize)
                                   : CanvasScale(r.canvas->referenceResolution, windowSize)) *
              userScale;
    // Dividing by the scale makes the root cover the window exactly once scaled: 2560x1440 at
    // scale 2 is laid out as 1280x720.
    UiRect design{0, 0, windowSize.x / s, windowSize.y / s};
    Affine a{{s, s}, {0, 0}};
    Builder b{nodes_, r.canvas};
    b.Visit(*r.canvas->gameObject(), design, a, 0);
  }
}

const UiNode* UiLayout::Find(const GameObject* object) const {
  for (const UiNode& n : nodes_)
    if (n.object == object) return &n;
  return nullptr;
}

std::optional<UiRect> UiLayout::RectOf(const GameObject* object) const {
  if (const UiNode* n = Find(object)) return n->screen;
  return std::nullopt;
}

GameObject* UiLayout::HitTest(Vec2 p) const {
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
    if (it->depth > 0 && it->screen.Contains(p) && TakesHits(*it->object)) return it->object;
  return nullptr;
}

// The topmost hit object alone decides: when neither it nor its parents carry a T, the result is
// null and nothing beneath is tried.
template <class T>
T* UiLayout::ReceiverAt(Vec2 p) const {
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
    if (it->depth > 0 && it->screen.Contains(p) && TakesHits(*it->object))
      return ReceiverOn<T>(it->object, it->canvas);
  return nullptr;
}

Button* UiLayout::ButtonAt(Vec2 p) const {
  return ReceiverAt<Button>(p);
}
Slider* UiLayout::SliderAt(Vec2 p) const {
  return ReceiverAt<Slider>(p);
}

bool ButtonClickable(const Button& b) {
  return b.interactable && b.enabled() && b.gameObject() && b.gameObject()->activeInHierarchy();
}

void UiPointer::DragSlider(Slider& s, const UiRect& rect, Vec2 p) {
  if (!s.interactable || rect.w <= 0) return;
  // Clamping holds the value at the range's end when the pointer leaves the rectangle. For a
  // whole-number slider from 0 to 10, at x 100 and 200 wide, a pointer at 155 gives 2.75, rounded
  // to 3.
  float t = Clamp01((p.x - rect.x) / rect.w);
  float v = LerpF(s.minValue, s.maxValue, t);
  if (s.wholeNumbers) v = std::round(v);
  s.SetValue(v);
}

void UiPointer::Move(const UiLayout& layout, Vec2 p) {
  overUi_ = layout.HitTest(p) != nullptr;
  Button* b = layout.ButtonAt(p);
  hovered_ = (b && ButtonClickable(*b)) ? b : nullptr;
  if (Slider* s = dragging_.get()) {
    if (auto r = layout.RectOf(s->gameObject())) DragSlider(*s, *r, p);
  }
}

void UiPointer::Down(const UiLayout& layout, Vec2 p) {
  Move(layout, p);
  // Move has just refreshed hovered_ for this point, so a clickable button takes the press before
  // a slider is looked for.
  pressed_ = hovered_;
  dragging_ = nullptr;
  if (pressed_) return;
  if (Slider* s = layout.SliderAt(p);
      s && s->interactable && s->gameObject()->activeInHierarchy()) {
    dragging_ = s;
    if (auto r = layout.RectOf(s->gameObject())) DragSlider(*s, *r, p);
  }
}

void UiPointer::Up(const UiLayout& layout, Vec2 p) {
  // Runs while dragging_ is still set, so the slider also follows the pointer to its release
  // point.
  Move(layout, p);
  Button* pressed = pressed_.get();
  pressed_ = nullptr;
  dragging_ = nullptr;
  if (pressed && pressed == hovered_.get() && ButtonClickable(*pressed)) pressed->Press();
}

void UiPointer::Cancel() {
  hovered_ = pressed_ = nullptr;
  dragging_ = nullptr;
  overUi_ = false;
}

}  // namespace engine
