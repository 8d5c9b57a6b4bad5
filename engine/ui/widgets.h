#pragma once
// UI widgets as data. Positions are in the canvas's design pixels (1280 x 720 unless the canvas
// says otherwise), origin at the anchor point inside the parent rectangle, y up.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/component.h"
#include "engine/registry.h"

namespace engine {

class Canvas : public Component {
 public:
  Vec2 referenceResolution = {1280, 720};
  int sortingOrder = 0;
  // Scale by the smaller of the width and height ratios, so a layout made for the reference
  // shape stays whole on a narrower or taller window (menus); otherwise by their geometric mean.
  bool fitInside = false;
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin = {0.5f, 0.5f};
  Vec2 anchorMax = {0.5f, 0.5f};
  Vec2 pivot = {0.5f, 0.5f};
  Vec2 anchoredPosition = {0, 0};
  Vec2 sizeDelta = {100, 100};
};

class Graphic : public Component {
 public:
  Color color = {1, 1, 1, 1};
  bool raycastTarget = true;
};

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 24;
  std::string alignment = "center";  // left, center, right
};

class Image : public Graphic {
 public:
  enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2, Radial = 3 };
  std::shared_ptr<Texture> sprite;
  int fillMethod = 0;
  // A style of the UI theme (rounded panel, button, bar, ...); empty picks one by kind.
  std::string style;

  // Scene data writes fillAmount_ directly, so reads clamp too; NaN reads as empty.
  float fillAmount() const { return fillAmount_ >= 0 ? (fillAmount_ < 1 ? fillAmount_ : 1) : 0; }
  void SetFillAmount(float v) {
    fillAmount_ = v;
    fillAmount_ = fillAmount();
  }

  float fillAmount_ = 1.0f;  // kept in 0..1; set through SetFillAmount
};

// A glyph drawn as vector shapes in the theme's look: coin, lock, pause, settings, star,
// starEmpty, play, music, effects. It fills the largest square inside its rectangle.
class Icon : public Graphic {
 public:
  std::string glyph = "star";
  static bool Known(const std::string& glyph);
};

// Marks a dialog that fades and grows into place when it opens. Drawing only: it runs on real
// time and the dialog's widgets take clicks and keys from its first frame.
class UiTransition : public Component {};

// A bound call: object path + component type + operation + optional argument.
struct Binding {
  GameObjectRef target;
  std::string component;
  std::string operation;
  OpArg argument;
  bool hasArgument = false;
};
void InvokeBinding(const Binding& b, const OpArg& dynamicArg = {});

class Slider : public Component {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  std::vector<Binding> onValueChanged;

  // In the range (and whole when asked) even when scene data wrote value_ out of it.
  float value() const { return Settled(value_); }
  // Clamps to the range; calls the bindings when the value changes.
  void SetValue(float v);
  // Sets without calling the bindings.
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;

  float value_ = 0;

 private:
  float Settled(float v) const;
};

class Button : public Component {
 public:
  bool interactable = true;
  std::vector<Binding> onClick;
  // Runs the bindings in order (what a click does). Callers check interactable and activity.
  void Press();
};

// Convenience for "argument-less" bound operations of a single component type.
template <>
struct FieldCodec<Binding> {
  static void Read(const nlohmann::json& j, LoadContext& ctx, Binding& out);
};

}  // namespace engine
