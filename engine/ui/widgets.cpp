/*
 * Carries widget events to component operations and registers the widgets' fields for scene data.
 * A binding is read in two steps: its own values at once, its object references through ctx.Defer,
 * where the component, operation and argument kind are checked. Later Button::Press and
 * Slider::SetValue pass their bindings to InvokeBinding, which looks the component up by name
 * again on each call. Slider keeps its raw value in value_ and settles it into the range on every
 * read.
 */
#include "engine/ui/widgets.h"

#include <cmath>

#include "engine/log.h"

namespace engine {

// The target or its component may have gone since loading, so both are looked up again; either
// case is logged and the call dropped.
void InvokeBinding(const Binding& b, const OpArg& dynamicArg) {
  GameObject* g = b.target.get();
  if (!g) {
    LogWarning("Binding " + b.component + "." + b.operation + ": its target object is gone");
    return;
  }
  Component* c = g->GetComponentByTypeName(b.component);
  if (!c) {
    LogError("Binding: '" + g->name + "' has no " + b.component);
    return;
  }
  // An argument stored in the binding wins over the caller's. A slider binding with "int": 5 sends
  // 5 at every change; one without an argument sends the slider's new value.
  CallOperation(*c, b.operation, b.hasArgument ? b.argument : dynamicArg);
}

float Slider::Settled(float v) const {
  // Accepts a reversed range: minValue 10 and maxValue 0 still clamp to 0..10.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = Clamp(v, lo, hi);
  // Clamped again because rounding can leave the range: with 0..2.5, 2.5 rounds to 3 and comes
  // back to 2.5, so the range wins over wholeness.
  if (wholeNumbers) v = Clamp(std::round(v), lo, hi);
  return v;
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Settled(v);
}

void Slider::SetValue(float v) {
  float before = value();
  SetValueWithoutNotify(v);
  // Compares settled values, not the raw input: a 0..1 slider standing at 1 and given 5 settles at
  // 1 again and calls nothing.
  if (value() == before) return;
  for (auto& b : onValueChanged) InvokeBinding(b, OpArg(value()));
}

float Slider::normalizedValue() const {
  // An empty range gives 0 instead of dividing by zero. A reversed one works: from 10 to 0, the
  // value 2 gives -8 / -10 = 0.8.
  return maxValue == minValue ? 0 : (value() - minValue) / (maxValue - minValue);
}

void Button::Press() {
  // Copy: a binding may load a scene or change the list.
  auto bindings = onClick;
  for (auto& b : bindings) InvokeBinding(b);
}

// The deferred callbacks keep a pointer to `out`, so it must stay at the same address until they
// have run; a vector of bindings must not reallocate in between.
void FieldCodec<Binding>::Read(const nlohmann::json& j, LoadContext& ctx, Binding& out) {
  if (!j.is_object()) ThrowExpected("a binding {target, component, operation}", j);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const auto& k = it.key();
    if (k != "target" && k != "component" && k != "operation" && k != "int" && k != "float" &&
        k != "string" && k != "object")
      throw FieldError("unknown binding property \"" + k + "\"");
  }
  if (!j.contains("target") || !j.contains("component") || !j.contains("operation"))
    throw FieldError("a binding needs target, component and operation");
  FieldCodec<std::string>::Read(j["component"], ctx, out.component);
  FieldCodec<std::string>::Read(j["operation"], ctx, out.operation);
  // Only one argument is taken, in the order int, float, string, object; `given` remembers its
  // kind for the check against the operation.
  ArgKind given = ArgKind::None;
  if (j.contains("int")) {
    int v = 0;
    FieldCodec<int>::Read(j["int"], ctx, v);
    out.argument = v;
    given = ArgKind::Int;
  } else if (j.contains("float")) {
    float v = 0;
    FieldCodec<float>::Read(j["float"], ctx, v);
    out.argument = v;
    given = ArgKind::Float;
  } else if (j.contains("string")) {
    std::string v;
    FieldCodec<std::string>::Read(j["string"], ctx, v);
    out.argument = v;
    given = ArgKind::String;
  } else if (j.contains("object")) {
    // An empty reference holds the place until the deferred callback fills in the object.
    out.argument = GameObjectRef{};
    given = ArgKind::Object;
    Binding* self = &out;
    if (!j["object"].is_string()) ThrowExpected("an object path", j["object"]);
    ctx.Defer(j["object"].get<std::string>(), [self](GameObject* g) -> std::string {
      self->argument = GameObjectRef(g);
      return {};
    });
  }
  out.hasArgument = given != ArgKind::None;
  if (!j["target"].is_string()) ThrowExpected("a target object path", j["target"]);
  Binding* self = &out;
  ctx.Defer(j["target"].get<std::string>(), [self, given](GameObject* g) -> std::string {
    self->target = GameObjectRef(g);
    Component* c = g->GetComponentByTypeName(self->component);
    if (!c) return "binding target '" + g->name + "' has no component " + self->component;
    const OpInfo* op = c->typeInfo() ? c->typeInfo()->FindOp(self->operation) : nullptr;
    if (!op) return self->component + " has no operation '" + self->operation + "'";
    // A binding without an argument always fits, since the caller may supply one at call time. An
    // int also suits a Float or Bool operation, so "int": 1 is accepted for Slider's SetValue, but
    // a float given to an Int operation is refused.
    bool fits = given == ArgKind::None || op->arg == given ||
                (op->arg == ArgKind::Float && given == ArgKind::Int) ||
                (op->arg == ArgKind::Bool && given == ArgKind::Int);
    if (!fits)
      return self->component + "." + self->operation + " takes " + ArgKindName(op->arg) +
             ", the binding gives " + ArgKindName(given);
    return {};
  });
}

HAULER_COMPONENT(Canvas) {
  t.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("fitInside", &Canvas::fitInside);
}

HAULER_COMPONENT(RectTransform) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

HAULER_COMPONENT(Text) {
  t.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("color", &Text::color)
      .Field("raycastTarget", &Text::raycastTarget);
}

// The field writes fillAmount_ as it stands in the data, while the probe reports the clamped value
// that fillAmount() returns.
HAULER_COMPONENT(Image) {
  t.Field("color", &Image::color)
      .Field("sprite", &Image::sprite)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillAmount", &Image::fillAmount_)
      .Field("style", &Image::style)
      .Probe("fillAmount", [](const Image& i) { return i.fillAmount(); })
      .Field("raycastTarget", &Image::raycastTarget);
}

// Matches exactly, including case; a new glyph name has to be added to this list to count as
// known.
bool Icon::Known(const std::string& g) {
  for (const char* k :
       {"coin", "lock", "pause", "settings", "star", "starEmpty", "play", "music", "effects"})
    if (g == k) return true;
  return false;
}

HAULER_COMPONENT(Icon) {
  t.Field("glyph", &Icon::glyph)
      .Field("color", &Icon::color)
      .Field("raycastTarget", &Icon::raycastTarget);
}

// Has no fields: UiTransitions::Update only tests whether the component is present.
HAULER_COMPONENT(UiTransition) {}

// Loading writes value_ directly, so it calls no bindings and doesn't depend on whether the limits
// are read before or after it; the probe shows the settled value.
HAULER_COMPONENT(Slider) {
  t.Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("interactable", &Slider::interactable)
      .Field("value", &Slider::value_)
      .Probe("value", [](const Slider& s) { return s.value(); })
      .Field("onValueChanged", &Slider::onValueChanged)
      .Op("SetValue", &Slider::SetValue);
}

HAULER_COMPONENT(Button) {
  t.Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Op("Press", &Button::Press);
}

}  // namespace engine
