/*
 * Keeps one shared UI theme for the process and reads replacements for it from JSON. ReadUiTheme
 * builds and checks a separate theme and returns it, so a FieldError leaves the one in use
 * untouched until SetUiTheme installs the result. For drawing, ImageKind sorts an image into a
 * kind, and UiTheme::Style uses that kind as the fallback when the image's own style name finds
 * nothing.
 */
#include "engine/ui/ui_theme.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/widgets.h"

namespace engine {
namespace {

using json = nlohmann::json;

UiTheme& Current() {
  static UiTheme theme;
  return theme;
}

// Sizes in design pixels: a negative or absurd one is refused rather than drawn as a smear.
float Bounded(float v, float hi, const std::string& what) {
  // Written as a negated range test so that NaN, which fails every comparison, is refused too; v <
  // 0 || v > hi would let it through.
  if (!(v >= 0 && v <= hi)) throw FieldError(what + " must be in 0.." + std::to_string(int(hi)));
  return v;
}

UiStyle ReadStyle(const json& j, LoadContext& ctx, const std::string& where) {
  CheckKeys(j,
            {"radius", "shadow", "shadowOffset", "shadowColor", "border", "borderColor", "shade"},
            where);
  UiStyle s;
  ReadKey(j, "radius", ctx, s.radius);
  ReadKey(j, "shadow", ctx, s.shadow);
  ReadKey(j, "shadowOffset", ctx, s.shadowOffset);
  ReadKey(j, "shadowColor", ctx, s.shadowColor);
  ReadKey(j, "border", ctx, s.border);
  ReadKey(j, "borderColor", ctx, s.borderColor);
  ReadKey(j, "shade", ctx, s.shade);
  Bounded(s.radius, 200, where + ": radius");
  Bounded(s.shadow, 100, where + ": shadow");
  Bounded(s.border, 50, where + ": border");
  Bounded(s.shade, 1, where + ": shade");
  // Offsets may be negative, so the magnitude is tested instead of calling Bounded; NaN fails here
  // as well.
  if (!(std::abs(s.shadowOffset.x) <= 100 && std::abs(s.shadowOffset.y) <= 100))
    throw FieldError(where + ": shadowOffset must be within 100 pixels");
  return s;
}

}  // namespace

// Tries the name, then the kind, then a default style. The reference may point into the styles
// map, so don't keep it across SetUiTheme or ResetUiTheme.
const UiStyle& UiTheme::Style(const std::string& name, const std::string& kind) const {
  static const UiStyle flat;
  if (!name.empty())
    if (auto it = styles.find(name); it != styles.end()) return it->second;
  if (auto it = styles.find(kind); it != styles.end()) return it->second;
  return flat;
}

const UiTheme& CurrentUiTheme() {
  return Current();
}

void SetUiTheme(UiTheme theme) {
  Current() = std::move(theme);
}

void ResetUiTheme() {
  Current() = UiTheme{};
}

UiTheme ReadUiTheme(const json& j, LoadContext& ctx) {
  CheckKeys(j,
            {"styles", "sliderTrack", "sliderFill", "sliderHandle", "focusColor", "focusWidth",
             "focusGap", "textShadow", "textShadowOffset", "transitionSeconds",
             "transitionFromScale", "typeSizes"},
            "uiTheme");
  UiTheme t;
  if (j.contains("styles")) {
    if (!j["styles"].is_object()) throw FieldError("uiTheme: styles must be an object");
    for (auto it = j["styles"].begin(); it != j["styles"].end(); ++it)
      t.styles[it.key()] = ReadStyle(it.value(), ctx, "uiTheme style '" + it.key() + "'");
  }
  ReadKey(j, "sliderTrack", ctx, t.sliderTrack);
  ReadKey(j, "sliderFill", ctx, t.sliderFill);
  ReadKey(j, "sliderHandle", ctx, t.sliderHandle);
  ReadKey(j, "focusColor", ctx, t.focusColor);
  ReadKey(j, "focusWidth", ctx, t.focusWidth);
  ReadKey(j, "focusGap", ctx, t.focusGap);
  ReadKey(j, "textShadow", ctx, t.textShadow);
  ReadKey(j, "textShadowOffset", ctx, t.textShadowOffset);
  ReadKey(j, "transitionSeconds", ctx, t.transitionSeconds);
  ReadKey(j, "transitionFromScale", ctx, t.transitionFromScale);
  ReadKey(j, "typeSizes", ctx, t.typeSizes);
  Bounded(t.focusWidth, 50, "uiTheme: focusWidth");
  Bounded(t.focusGap, 50, "uiTheme: focusGap");
  Bounded(t.textShadowOffset, 20, "uiTheme: textShadowOffset");
  Bounded(t.transitionSeconds, 2, "uiTheme: transitionSeconds");
  // Zero is excluded here, unlike in Bounded, so a dialog never starts at no size.
  if (!(t.transitionFromScale > 0 && t.transitionFromScale <= 2))
    throw FieldError("uiTheme: transitionFromScale must be in (0, 2]");
  for (int s : t.typeSizes)
    if (s < 4 || s > 400) throw FieldError("uiTheme: typeSizes must be in 4..400");
  // Sorted here so the file may list the sizes in any order; duplicates stay.
  std::sort(t.typeSizes.begin(), t.typeSizes.end());
  return t;
}

// The order of the tests decides: a button's image with a sprite is still "button", and a filled
// image with a sprite is "bar", not "picture".
std::string ImageKind(const Image& img, bool onButton, bool coversCanvas) {
  if (onButton) return "button";
  if (img.fillMethod != 0) return "bar";
  if (img.sprite) return "picture";
  if (coversCanvas) return "backdrop";
  return "panel";
}

}  // namespace engine
