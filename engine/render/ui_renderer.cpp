/*
 * Draws the canvases as textured quads in window pixels, with y going up. Begin sets the GL state
 * and program that Rect and Label rely on, so drawing happens between Begin and End. Canvases
 * walks the layout's nodes in order and sends images to Rect and texts to Label, which gets its
 * texture from the cache in TextTexture. The frame counter raised in Begin dates the cached texts,
 * and End drops the stale ones.
 */
#include "engine/render/ui_renderer.h"

#include "engine/ui/ui_focus.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/log.h"

namespace engine::render {
namespace {

// The quad has no vertex buffer: vertex numbers 0 to 3 give the corners (0,0), (1,0), (0,1) and
// (1,1), the order a triangle strip needs.
const char* kQuadVs = R"(#version 330 core
uniform vec4 uRect;      // x, y, w, h in window pixels
uniform vec2 uViewport;
uniform vec4 uUv;        // uv at the bottom-left and top-right corners
out vec2 vUv;
out vec2 vLocal;
void main() {
  vec2 t = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  vLocal = t;
  vUv = mix(uUv.xy, uUv.zw, t);
  vec2 p = uRect.xy + t * uRect.zw;
  gl_Position = vec4(p / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The radial fill measures its angle from straight down, turning towards the left, so a fill of
// 0.25 shows the bottom-left quarter. For ellipse and ring, px is about one pixel in units of the
// radius, 0.02 for a 100-pixel shape, and the edge fades over that width.
const char* kQuadFs = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform int uFillMethod;  // 0 none, 1 horizontal, 2 vertical, 3 radial
uniform float uFill;
uniform int uShape;       // 0 rect, 1 ellipse, 2 ring
uniform vec2 uSize;
out vec4 fragColor;
void main() {
  if (uFillMethod == 1 && vLocal.x > uFill) discard;
  if (uFillMethod == 2 && vLocal.y > uFill) discard;
  if (uFillMethod == 3) {
    // From the bottom, clockwise on screen.
    vec2 d = vLocal - 0.5;
    float a = atan(-d.x, -d.y);
    if (a < 0.0) a += 6.2831853;
    if (a / 6.2831853 > uFill) discard;
  }
  float alpha = 1.0;
  if (uShape != 0) {
    vec2 d = (vLocal - 0.5) * 2.0;
    float r = length(d);
    float px = 2.0 / max(min(uSize.x, uSize.y), 1.0);
    alpha = clamp((1.0 - r) / px, 0.0, 1.0);
    if (uShape == 2) alpha *= clamp((r - 0.78) / px, 0.0, 1.0);
    if (alpha <= 0.0) discard;
  }
  vec4 c = texture(uTex, vUv) * uColor;
  fragColor = vec4(c.rgb, c.a * alpha);
}
)";

Color Mul(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

int AlignCode(const std::string& a) {
  if (a == "left") return 0;
  if (a == "right") return 2;
  return 1;
}

}  // namespace

// Only a shader failure makes this return false. Without a font, boxes and images can still be
// drawn; fontPath_ is set only after a test open succeeds.
bool UiRenderer::Init(const std::string& fontPath) {
  if (!quad_.Build("ui", kQuadVs, kQuadFs)) return false;
  // The core profile refuses to draw without a vertex array bound, even an empty one.
  glGenVertexArrays(1, &vao_);
  if (!TTF_WasInit() && TTF_Init() != 0) {
    LogError(std::string("text: SDL_ttf does not start: ") + TTF_GetError());
  } else if (TTF_Font* probe = TTF_OpenFont(fontPath.c_str(), 16)) {
    TTF_CloseFont(probe);
    fontPath_ = fontPath;
  } else {
    LogError("text: cannot open the font '" + fontPath + "' (" + TTF_GetError() +
             "); install fonts-dejavu-core or set HAULER_FONT. Texts are not drawn.");
  }
  quad_.Use();
  quad_.Set("uTex", 0);
  return true;
}

void UiRenderer::Shutdown() {
  for (auto& [k, e] : texts_) glDeleteTextures(1, &e.tex);
  texts_.clear();
  for (auto& [px, f] : fonts_) TTF_CloseFont(f);
  fonts_.clear();
  sprites_.Clear();
  if (vao_) glDeleteVertexArrays(1, &vao_);
  vao_ = 0;
  quad_.Destroy();
  if (TTF_WasInit()) TTF_Quit();
}

void UiRenderer::Begin(int width, int height) {
  width_ = width;
  height_ = height;
  ++frame_;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: drawing 0.5 over 1 gives 0.5
  // + 1 * 0.5 = 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  quad_.Use();
  quad_.Set("uViewport", Vec2{float(width), float(height)});
  glBindVertexArray(vao_);
}

void UiRenderer::End() {
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  // Texts not shown for a few seconds are dropped, so a ticking clock does not pile up textures.
  if (frame_ % 120 == 0) {
    for (auto it = texts_.begin(); it != texts_.end();)
      if (frame_ - it->second.lastUsed > 120) {
        glDeleteTextures(1, &it->second.tex);
        it = texts_.erase(it);
      } else {
        ++it;
      }
    sprites_.Purge();
  }
}

void UiRenderer::Rect(const UiRect& r, Color c, GLuint texture, int fillMethod, float fill,
                      Shape shape) {
  if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
  if (fillMethod != 0 && fill <= 0) return;
  // White times the colour gives a plain fill when there is no texture.
  glBindTexture(GL_TEXTURE_2D, texture ? texture : sprites_.white());
  quad_.Set("uRect", r.x, r.y, r.w, r.h);
  quad_.Set("uUv", 0, 0, 1, 1);
  quad_.Set("uColor", c);
  quad_.Set("uFillMethod", fillMethod);
  quad_.Set("uFill", fill);
  quad_.Set("uShape", int(shape));
  quad_.Set("uSize", Vec2{r.w, r.h});
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++DrawCounter::calls;
}

TTF_Font* UiRenderer::Font(int px) {
  auto it = fonts_.find(px);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), px);
  // A failed open is stored as null too, so each size is tried only once; callers check for null.
  fonts_[px] = f;
  return f;
}

const UiRenderer::TextEntry* UiRenderer::TextTexture(const std::string& text, int px, int wrap,
                                                     int align) {
  // Colour is not part of the key, since glyphs are rendered white and tinted by uColor. The text
  // comes last so that slashes in it cannot be mixed up with the numbers.
  std::string key =
      std::to_string(px) + '/' + std::to_string(wrap) + '/' + std::to_string(align) + '/' + text;
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* font = Font(px);
  if (!font) return nullptr;
  // The alignment is a setting of the font, which texts of the same size share, so it is set
  // before each render.
  TTF_SetFontWrappedAlign(font, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                             : TTF_WRAPPED_ALIGN_CENTER);
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  Uint32(std::max(wrap, 0)));
  if (!s) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  if (!rgba) return nullptr;
  Pixels p{rgba->w, rgba->h, std::vector<uint8_t>(size_t(rgba->w) * size_t(rgba->h) * 4)};
  for (int y = 0; y < rgba->h; ++y)
    std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                size_t(rgba->w) * 4,
                p.rgba.begin() + std::ptrdiff_t(size_t(y) * size_t(rgba->w) * 4));
  SDL_FreeSurface(rgba);
  TextEntry e;
  e.tex = UploadTexture(p, false);
  glBindTexture(GL_TEXTURE_2D, e.tex);
  // Repeating would let filtering pull in texels from the opposite edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  e.w = p.width;
  e.h = p.height;
  e.lastUsed = frame_;
  return &texts_.emplace(std::move(key), e).first->second;
}

Vec2 UiRenderer::Measure(const std::string& text, float pixelSize) {
  if (!hasFont() || text.empty()) return {};
  // Rounds as Label does, so up to 400 pixels both use the same font size. The text is measured
  // without wrapping.
  TTF_Font* f = Font(std::max(4, int(std::lround(pixelSize))));
  int w = 0, h = 0;
  if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return {};
  return {float(w), float(h)};
}

void UiRenderer::Label(const UiRect& r, const std::string& text, float pixelSize,
                       const std::string& align, Color c) {
  if (!hasFont() || text.empty() || c.a <= 0 || pixelSize < 1) return;
  int px = std::clamp(int(std::lround(pixelSize)), 4, 400);
  int code = AlignCode(align);
  int wrap = r.w >= 1 ? int(std::ceil(r.w)) : 0;
  const TextEntry* e = TextTexture(text, px, wrap, code);
  if (!e || e->w <= 0) return;
  float w = float(e->w), h = float(e->h);
  // For a rectangle at 100, 200 wide, and a text 80 wide, x is 100 for left, 220 for right and 160
  // for centre.
  float x = code == 0 ? r.x : code == 2 ? r.x + r.w - w : r.x + (r.w - w) * 0.5f;
  float y = r.y + (r.h - h) * 0.5f;
  // Whole pixels keep glyphs crisp.
  x = std::round(x);
  y = std::round(y);
  glBindTexture(GL_TEXTURE_2D, e->tex);
  quad_.Set("uRect", x, y, w, h);
  quad_.Set("uUv", 0, 1, 1, 0);  // surfaces store the top row first
  quad_.Set("uColor", c);
  // Uniforms keep the values of the last Rect, so a leftover fill or ring shape would cut into the
  // text.
  quad_.Set("uFillMethod", 0);
  quad_.Set("uShape", 0);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++DrawCounter::calls;
}

Color UiRenderer::Tint(const GameObject& g, Color c, const UiPointer& pointer) const {
  const Button* b = g.GetComponent<Button>();
  if (!b || !b->enabled()) return c;
  if (!b->interactable) return {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a * 0.5f};
  // The full press tone needs the pointer still over the button; dragged off, the button gets the
  // hover tone. The focus tone shows only when neither applies.
  if (pointer.pressed() == b && pointer.hovered() == b) return Mul(c, 0.72f);
  if (pointer.hovered() == b || pointer.pressed() == b) return Mul(c, 0.9f);
  if (UiFocus::Get().focused() == b)
    return {std::min(1.0f, c.r * 1.15f + 0.06f), std::min(1.0f, c.g * 1.15f + 0.06f),
            std::min(1.0f, c.b * 1.15f + 0.06f), c.a};
  return c;
}

void UiRenderer::FocusRing(const UiLayout& layout) {
  const Component* f = UiFocus::Get().focused();
  const UiNode* n = f ? layout.Find(f->gameObject()) : nullptr;
  if (!n) return;
  // A bright frame just outside the widget, thick enough to see across a room.
  float t = std::max(2.0f, 4.0f * n->scale), gap = std::max(2.0f, 3.0f * n->scale);
  // At scale 1 the frame is 4 thick with a gap of 3, so a 100-pixel widget gets a 114-pixel frame.
  UiRect r{n->screen.x - gap - t, n->screen.y - gap - t, n->screen.w + 2 * (gap + t),
           n->screen.h + 2 * (gap + t)};
  const Color c{1.0f, 0.85f, 0.2f, 1};
  Rect({r.x, r.y, r.w, t}, c);
  Rect({r.x, r.y + r.h - t, r.w, t}, c);
  Rect({r.x, r.y, t, r.h}, c);
  Rect({r.x + r.w - t, r.y, t, r.h}, c);
}

void UiRenderer::SliderVisual(const Slider& s, const UiRect& r, bool dragging) {
  float t = Clamp01(s.normalizedValue());
  float bandH = std::max(4.0f, r.h * 0.4f);
  UiRect band{r.x, r.y + (r.h - bandH) * 0.5f, r.w, bandH};
  Rect(band, {0.1f, 0.1f, 0.12f, 0.6f});
  Rect({band.x, band.y, band.w * t, band.h},
       s.interactable ? Color{0.3f, 0.68f, 1, 1} : Color{0.5f, 0.5f, 0.55f, 1});
  float d = std::max(8.0f, r.h);
  // The handle is centred on the value, so it hangs over the band by half its size at either end.
  // On a slider 200 wide and 20 high, a value of 0.25 puts it at 40 to 60.
  UiRect handle{r.x + r.w * t - d * 0.5f, r.y + (r.h - d) * 0.5f, d, d};
  Color hc = dragging ? Color{0.85f, 0.9f, 1, 1} : Color{1, 1, 1, 1};
  if (!s.interactable) hc.a = 0.5f;
  Rect(handle, hc, 0, 0, 1, Shape::Ellipse);
}

void UiRenderer::Canvases(const UiLayout& layout, const UiPointer& pointer) {
  // The focus follows screens opening and closing before anything is drawn with it.
  UiFocus::Get().Refresh(layout);
  // A slider's own track and handle go over its children, which are its frame and labels.
  struct Pending {
    const Slider* slider;
    UiRect rect;
    int depth;
    const Canvas* canvas;
  };
  std::vector<Pending> pending;
  // Draws waiting sliders whose children are done. A slider at depth 2 waits through its children
  // at depth 3 and is drawn when a node at depth 2 or less, or on another canvas, comes up. This
  // needs the layout to list a node's children straight after it; nested sliders come off
  // innermost first.
  auto flush = [&](int depth, const Canvas* canvas) {
    while (!pending.empty() && (pending.back().depth >= depth || pending.back().canvas != canvas)) {
      SliderVisual(*pending.back().slider, pending.back().rect,
                   pointer.dragging() == pending.back().slider);
      pending.pop_back();
    }
  };
  for (const UiNode& n : layout.nodes()) {
    flush(n.depth, n.canvas);
    const GameObject& g = *n.object;
    for (const Image* img : g.GetComponents<Image>()) {
      if (!img->enabled()) continue;
      GLuint tex = img->sprite ? sprites_.Get(img->sprite, false) : 0;
      Rect(n.screen, Tint(g, img->color, pointer), tex, img->fillMethod, img->fillAmount());
    }
    if (const Slider* s = g.GetComponent<Slider>(); s && s->enabled())
      pending.push_back({s, n.screen, n.depth, n.canvas});
    for (const Text* t : g.GetComponents<Text>())
      if (t->enabled())
        Label(n.screen, t->text, float(t->fontSize) * n.scale, t->alignment, t->color);
  }
  // No further node comes to trigger the sliders still waiting, so they are drawn here; the focus
  // ring then goes over everything.
  flush(-1, nullptr);
  FocusRing(layout);
}

}  // namespace engine::render
