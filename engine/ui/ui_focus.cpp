#include "engine/ui/ui_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace engine {
namespace {

bool Usable(const Component* c) {
  if (!c || !c->gameObject() || !c->gameObject()->activeInHierarchy() || !c->enabled())
    return false;
  if (auto* b = dynamic_cast<const Button*>(c)) return b->interactable;
  if (auto* s = dynamic_cast<const Slider*>(c)) return s->interactable;
  return false;
}

Component* WidgetOn(GameObject* g) {
  if (auto* b = g->GetComponent<Button>(); b && Usable(b)) return b;
  if (auto* s = g->GetComponent<Slider>(); s && Usable(s)) return s;
  return nullptr;
}

// The nearest screen at or above `g`.
UiScreen* ScreenOf(GameObject* g) {
  // A disabled screen is passed over, so its widgets count toward the next enabled screen above
  // it. A nested enabled screen keeps its widgets out of the outer one.
  for (GameObject* o = g; o; o = o->parent())
    if (auto* s = o->GetComponent<UiScreen>(); s && s->enabled()) return s;
  return nullptr;
}

// Rows from the top, each left to right: a widget whose centre lies within the height of a row's
// first (topmost) widget reads on that row, so a slider beside a button shares the button's row.
std::vector<const UiNode*> InReadingOrder(std::vector<const UiNode*> widgets) {
  std::stable_sort(widgets.begin(), widgets.end(), [](const UiNode* a, const UiNode* b) {
    return a->screen.center().y > b->screen.center().y;
  });
  std::vector<const UiNode*> out;
  for (size_t start = 0; start < widgets.size();) {
    const UiRect& first = widgets[start]->screen;
    size_t end = start + 1;
    while (end < widgets.size() &&
           first.center().y - widgets[end]->screen.center().y < first.h * 0.5f)
      ++end;
    std::stable_sort(widgets.begin() + long(start), widgets.begin() + long(end),
                     [](const UiNode* a, const UiNode* b) {
                       return a->screen.center().x < b->screen.center().x;
                     });
    out.insert(out.end(), widgets.begin() + long(start), widgets.begin() + long(end));
    start = end;
  }
  return out;
}

}  // namespace

UiFocus& UiFocus::Get() {
  static UiFocus f;
  return f;
}

UiScreen* UiFocus::TopScreen(const UiLayout& layout) {
  UiScreen* top = nullptr;
  // Later nodes lie on top, so the last enabled screen found is the topmost.
  for (const UiNode& n : layout.nodes())
    if (auto* s = n.object->GetComponent<UiScreen>(); s && s->enabled()) top = s;
  return top;
}

std::vector<const UiNode*> UiFocus::Widgets(const UiLayout& layout, const UiScreen& screen) {
  std::vector<const UiNode*> out;
  for (const UiNode& n : layout.nodes()) {
    Component* w = n.screen.w > 0 && n.screen.h > 0 ? WidgetOn(n.object) : nullptr;
    if (!w || ScreenOf(n.object) != &screen) continue;
    // A key press acts as a click at the widget's centre: a widget covered there (a locked
    // button under its lock overlay) hands the focus to what covers it.
    Vec2 c = n.screen.center();
    if (auto* b = dynamic_cast<Button*>(w); b && layout.ButtonAt(c) != b) continue;
    if (auto* s = dynamic_cast<Slider*>(w); s && layout.SliderAt(c) != s) continue;
    out.push_back(&n);
  }
  return out;
}

void UiFocus::Refresh(const UiLayout& layout) {
  UiScreen* top = TopScreen(layout);
  if (top != screen_.get()) {
    UiScreen* was = screen_.get();
    // A screen still up under the new one keeps its place; one that closed forgets it.
    Ref<Component> kept;
    for (const auto& [s, f] : covered_)
      if (s.get() == top) kept = f;
    std::erase_if(covered_, [&](const auto& c) {
      UiScreen* s = c.first.get();
      return !s || s == was || s == top || !s->isActiveAndEnabled();
    });
    if (was && was->isActiveAndEnabled() && focused_) covered_.emplace_back(was, focused_);
    focused_ = kept;
  }
  screen_ = top;
  if (!top || !top->navigation) {
    focused_.reset();
    return;
  }
  auto widgets = Widgets(layout, *top);
  Component* f = focused_.get();
  for (const UiNode* n : widgets)
    if (WidgetOn(n->object) == f) return;  // still usable in this screen
  focused_.reset();
  if (Button* first = top->firstSelected.get(); first && Usable(first))
    for (const UiNode* n : widgets)
      if (n->object == first->gameObject()) focused_ = first;
  if (!focused_ && !widgets.empty()) focused_ = WidgetOn(widgets.front()->object);
}

void UiFocus::Hover(const UiLayout& layout, Button* b) {
  Refresh(layout);
  if (!b || !screen_ || !screen_->navigation) return;
  for (const UiNode* n : Widgets(layout, *screen_.get()))
    if (n->object == b->gameObject()) focused_ = b;
}

bool UiFocus::Key(const UiLayout& layout, NavKey key) {
  if (held_) return false;
  Refresh(layout);
  UiScreen* screen = screen_.get();
  if (!screen) return false;
  Component* f = focused_.get();
  if (key == NavKey::Cancel) {
    // As a click would: a back button under an overlay without a screen (loading) stays put.
    Button* back = screen->backButton.get();
    const UiNode* n = back ? layout.Find(back->gameObject()) : nullptr;
    if (n && ButtonClickable(*back) && layout.ButtonAt(n->screen.center()) == back) back->Press();
    return true;
  }
  if (!screen->navigation) return false;
  if (key == NavKey::Submit) {
    if (auto* b = dynamic_cast<Button*>(f); b && ButtonClickable(*b)) b->Press();
    return true;
  }
  if (auto* s = dynamic_cast<Slider*>(f); s && (key == NavKey::Left || key == NavKey::Right)) {
    float step = s->wholeNumbers ? 1.0f : (s->maxValue - s->minValue) / 10.0f;
    s->SetValue(s->value() + (key == NavKey::Right ? step : -step));
    return true;
  }
  auto widgets = Widgets(layout, *screen);
  const UiNode* from = nullptr;
  for (const UiNode* n : widgets)
    if (WidgetOn(n->object) == f) from = n;
  if (!from) return true;
  if (key == NavKey::Up || key == NavKey::Down) {
    // Up and Down step through the whole screen in reading order, so no control is out of
    // reach of them (a slider takes Left and Right for itself).
    auto order = InReadingOrder(widgets);
    auto at = std::find(order.begin(), order.end(), from) - order.begin();
    auto to = at + (key == NavKey::Down ? 1 : -1);
    if (to >= 0 && to < long(order.size())) focused_ = WidgetOn(order[size_t(to)]->object);
    return true;
  }
  Vec2 dir = key == NavKey::Left ? Vec2{-1, 0} : Vec2{1, 0};
  Vec2 c0 = from->screen.center();
  const UiNode* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const UiNode* n : widgets) {
    if (n == from) continue;
    Vec2 d = n->screen.center() - c0;
    float along = d.x * dir.x + d.y * dir.y;
    if (along <= 1) continue;  // not in that direction
    float across = std::fabs(d.x * dir.y - d.y * dir.x);
    // Straight ahead wins over a nearer widget far off to the side.
    float score = along + 2.5f * across;
    if (score < bestScore) bestScore = score, best = n;
  }
  if (best) focused_ = WidgetOn(best->object);
  return true;
}

void UiFocus::Reset() {
  focused_.reset();
  screen_.reset();
  covered_.clear();
  held_ = false;
}

namespace {
int backFrame = -1;
}  // namespace

void UiScreen::Update() {
  // The "back" input that did not come as a menu key (those were answered where they arrived):
  // the first screen to run this frame answers for all of them.
  if (!Input::GetButtonDown(button::kBack) || backFrame == Time::frameCount) return;
  backFrame = Time::frameCount;
  // Hit tests need a window; the design size gives the same stacking as any other.
  UiFocus::Get().Back(UiLayout({1280, 720}));
}

namespace {
// A new scene or a reset engine starts with nothing focused.
[[maybe_unused]] const bool kHooked = [] {
  Engine::Get().hooks.sceneSwitch.push_back([] { UiFocus::Get().Reset(); });
  Engine::Get().hooks.reset.push_back([] { UiFocus::Get().Reset(); });
  return true;
}();
}  // namespace

HAULER_COMPONENT(UiScreen) {
  t.Field("backButton", &UiScreen::backButton)
      .Field("firstSelected", &UiScreen::firstSelected)
      .Field("navigation", &UiScreen::navigation);
}

}  // namespace engine
