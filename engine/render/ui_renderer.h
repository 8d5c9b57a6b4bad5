#pragma once
// Draws canvases (images with fills, sliders, button states, text) and the overlays: 2D quads in
// window pixels with the origin at the bottom left. Text is rendered with SDL2_ttf.
#include <string>
#include <unordered_map>

#include "engine/render/gl_util.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/ui_layout.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::render {

enum class Shape { Rect = 0, Ellipse = 1, Ring = 2 };

class UiRenderer {
 public:
  // A missing font is logged once; texts are then skipped and everything else still draws.
  bool Init(const std::string& fontPath);
  void Shutdown();

  void Begin(int width, int height);
  void End();
  void Canvases(const UiLayout& layout, const UiPointer& pointer);

  void Rect(const UiRect& r, Color c, GLuint texture = 0, int fillMethod = 0, float fill = 1,
            Shape shape = Shape::Rect);
  // Text centred vertically in `r`; `align` is left, center or right. Wraps at the rect's width.
  void Label(const UiRect& r, const std::string& text, float pixelSize, const std::string& align,
             Color c);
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
  void SliderVisual(const Slider& s, const UiRect& r, bool dragging);
  Color Tint(const GameObject& g, Color c, const UiPointer& pointer) const;
  void FocusRing(const UiLayout& layout);

  Program quad_;
  GLuint vao_ = 0;
  int width_ = 0, height_ = 0;
  int frame_ = 0;
  std::string fontPath_;
  std::unordered_map<int, TTF_Font*> fonts_;
  std::unordered_map<std::string, TextEntry> texts_;
  TextureCache sprites_;
};

}  // namespace engine::render
