#pragma once
// Draws canvases (images with fills, sliders, button states, text, icon glyphs) in the UI theme's
// look, and the overlays: 2D quads in window pixels with the origin at the bottom left. Rounded
// boxes, soft shadows and glyphs are signed distances in the fragment shader; text is rendered
// with SDL2_ttf.
#include <string>
#include <unordered_map>

#include "engine/render/gl_util.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_theme.h"
#include "engine/ui/ui_transitions.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::render {

enum class Shape { Rect = 0, Ellipse = 1, Ring = 2, RoundBox = 3, Shadow = 4, Glyph = 5 };

class UiRenderer {
 public:
  // A missing font is logged once; texts are then skipped and everything else still draws.
  bool Init(const std::string& fontPath);
  void Shutdown();

  void Begin(int width, int height);
  void End();
  // `now` is real time in seconds: dialog transitions run on it whatever the game's time scale.
  void Canvases(const UiLayout& layout, const UiPointer& pointer, double now);
  // True while a dialog transition is still running (screenshots wait for it to settle).
  bool animating() const { return animating_; }

  void Rect(const UiRect& r, Color c, GLuint texture = 0, int fillMethod = 0, float fill = 1,
            Shape shape = Shape::Rect);
  // A box with rounded corners (radius in pixels), an inner border and a top-to-bottom shade.
  void RoundBox(const UiRect& r, Color fill, float radius, float border = 0, Color borderColor = {},
                float shade = 0, GLuint texture = 0, int fillMethod = 0, float fill01 = 1);
  // A soft shadow of the rounded box `r`, blurred over `blur` pixels.
  void Shadow(const UiRect& r, Color c, float radius, float blur);
  // A vector glyph (Icon::glyph) in the largest square inside `r`.
  void Glyph(const UiRect& r, const std::string& glyph, Color c);
  // Text centred vertically in `r`; `align` is left, center or right. Wraps at the rect's width.
  // `zoom` scales the drawn text about the rect's centre without re-rendering it.
  void Label(const UiRect& r, const std::string& text, float pixelSize, const std::string& align,
             Color c, float zoom = 1);
  // Size in pixels of one line of text.
  Vec2 Measure(const std::string& text, float pixelSize);
  bool hasFont() const { return !fontPath_.empty(); }

 private:
  struct TextEntry {
    GLuint tex = 0;
    int w = 0, h = 0;
    int lastUsed = 0;
  };
  TTF_Font* Font(int px);
  const TextEntry* TextTexture(const std::string& text, int px, int wrap, int align);
  void SliderVisual(const Slider& s, const UiRect& r, float scale, float alpha, bool dragging);
  Color Tint(const GameObject& g, Color c, const UiPointer& pointer) const;
  void FocusRing(const UiRect& r, float scale, float radius, float alpha);
  void SetShape(Shape shape, const UiRect& box, float radius, float soft);

  Program quad_;
  GLuint vao_ = 0;
  int width_ = 0, height_ = 0;
  int frame_ = 0;
  std::string fontPath_;
  std::unordered_map<int, TTF_Font*> fonts_;
  std::unordered_map<std::string, TextEntry> texts_;
  TextureCache sprites_;
  UiTransitions transitions_;
  bool animating_ = false;
};

}  // namespace engine::render
