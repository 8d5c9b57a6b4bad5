#pragma once
// The look every canvas shares: how panels, buttons, bars and backdrops are drawn (corner radius,
// soft shadow, border, shading), the slider and focus colours, the dialog transition and the type
// sizes texts use. It is data: the "uiTheme" section of an asset file; without one the defaults
// below draw a plain but complete look.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/field_codec.h"
#include "engine/math.h"

namespace engine {

class Image;

struct UiStyle {
  float radius = 0;             // corner radius in design pixels
  float shadow = 0;             // blur of the drop shadow in design pixels; 0 draws none
  Vec2 shadowOffset = {0, -4};  // design pixels, y up
  Color shadowColor = {0, 0, 0, 0.35f};
  float border = 0;  // inner border width in design pixels
  Color borderColor = {1, 1, 1, 0.15f};
  float shade = 0;  // top lighter and bottom darker by this share (0..1)
};

struct UiTheme {
  // By name; images pick one with their `style`, or by kind when they name none: "button" for
  // a button's image, "backdrop" for one that covers its whole canvas, "bar" for a filled image,
  // "picture" for one with a sprite, else "panel". "flat" is a plain rectangle.
  std::map<std::string, UiStyle> styles;
  Color sliderTrack = {0.1f, 0.1f, 0.12f, 0.6f};
  Color sliderFill = {0.3f, 0.68f, 1, 1};
  Color sliderHandle = {1, 1, 1, 1};
  Color focusColor = {1.0f, 0.85f, 0.2f, 1};
  float focusWidth = 4;  // design pixels
  float focusGap = 3;
  // Light texts get this soft shadow underneath, so a HUD label stays readable over snow or sky.
  Color textShadow = {0, 0, 0, 0};
  float textShadowOffset = 1.5f;  // design pixels, down and to the right
  // Dialogs marked with a UiTransition fade and grow into place over this many real seconds.
  float transitionSeconds = 0.18f;
  float transitionFromScale = 0.92f;
  // The font sizes texts use, smallest first (checked by the content tests).
  std::vector<int> typeSizes;

  // The named style, or the kind's default when `name` is empty or unknown.
  const UiStyle& Style(const std::string& name, const std::string& kind) const;
};

// The theme the renderer draws with; the asset loader replaces it.
const UiTheme& CurrentUiTheme();
void SetUiTheme(UiTheme theme);
void ResetUiTheme();
// Reads an asset file's "uiTheme" object; throws FieldError naming what is wrong.
UiTheme ReadUiTheme(const nlohmann::json& j, LoadContext& ctx);

// The kind an image is drawn as when it names no style (see UiTheme::styles).
std::string ImageKind(const Image& img, bool onButton, bool coversCanvas);

}  // namespace engine
