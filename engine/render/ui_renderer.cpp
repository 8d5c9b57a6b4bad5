/*
 * Draws the UI as single quads through one shader whose uniforms choose shape, fill and texture.
 * Between Begin and End, Canvases walks the laid-out nodes, applies running transitions, and hands
 * images, icons, texts and sliders to the drawing primitives. Texts are rasterised by SDL_ttf into
 * cached white textures and coloured when drawn. The primitives rely on the program, vertex array,
 * blending and texture unit that Begin sets. Uniforms persist from one call to the next, so each
 * primitive has to set whatever its shape reads.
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

// Makes the quad from gl_VertexID without a vertex buffer: ids 0 to 3 give the corners (0,0),
// (1,0), (0,1) and (1,1), which is triangle strip order. Window y runs upward, and in a viewport
// 1280 wide x = 640 maps to clip 0.
const char* kQuadVs = R"(#version 330 core
uniform vec4 uRect;      // x, y, w, h in window pixels
uniform vec2 uViewport;
uniform vec4 uUv;        // uv at the bottom-left and top-right corners
out vec2 vUv;
out vec2 vLocal;
out vec2 vPix;
void main() {
  vec2 t = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  vLocal = t;
  vUv = mix(uUv.xy, uUv.zw, t);
  vec2 p = uRect.xy + t * uRect.zw;
  vPix = p;
  gl_Position = vec4(p / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Fill cuts come first, then glyphs return early without using the texture, and other shapes
// multiply texture colour by coverage. Distances are negative inside a shape and change sign on
// its edge, where coverage is 0.5; half a pixel either side makes the smooth edge. Boxes are
// measured in window pixels rather than quad fractions, so corners stay round on a long box. A
// border lies inside the box: with uBorder = 3 it fills distances from about -3 to 0.
const char* kQuadFs = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
in vec2 vPix;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform int uFillMethod;  // 0 none, 1 horizontal, 2 vertical, 3 radial
uniform float uFill;
uniform int uShape;       // 0 rect, 1 ellipse, 2 ring, 3 rounded box, 4 shadow, 5 glyph
uniform vec2 uSize;
uniform vec4 uBox;        // rounded box / glyph: centre and half size in window pixels
uniform float uRadius;
uniform float uSoft;      // shadow blur in pixels
uniform float uBorder;
uniform vec4 uBorderColor;
uniform float uShade;
uniform int uGlyph;
out vec4 fragColor;

float sdBox(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float sdSegment(vec2 p, vec2 a, vec2 b) {
  vec2 pa = p - a, ba = b - a;
  float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h);
}
float sdStar5(vec2 p, float r, float rf) {
  const vec2 k1 = vec2(0.809016994, -0.587785252);
  const vec2 k2 = vec2(-0.809016994, -0.587785252);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float sdTriangle(vec2 p, vec2 a, vec2 b, vec2 c) {
  vec2 e0 = b - a, e1 = c - b, e2 = a - c;
  vec2 v0 = p - a, v1 = p - b, v2 = p - c;
  vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
  vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
  vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
  float s = sign(e0.x * e2.y - e0.y * e2.x);
  vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                   vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
               vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -sqrt(d.x) * sign(d.y);
}

float gPx;  // one window pixel in glyph units
vec4 Over(vec4 dst, vec3 col, float d) {
  float cov = clamp(0.5 - d / gPx, 0.0, 1.0);
  float a = cov + dst.a * (1.0 - cov);
  if (a <= 0.0) return vec4(0.0);
  return vec4((col * cov + dst.rgb * dst.a * (1.0 - cov)) / a, a);
}

// Glyphs in a unit square (-1..1, y up), coloured from the icon's colour.
vec4 GlyphColor(vec2 p, vec3 c) {
  vec3 dark = c * 0.62, light = mix(c, vec3(1.0), 0.45);
  vec4 o = vec4(0.0);
  if (uGlyph == 0) {  // coin: rim, face, embossed star, shine
    o = Over(o, dark, length(p) - 0.96);
    o = Over(o, c, length(p) - 0.78);
    o = Over(o, dark, sdStar5(p - vec2(0.0, -0.04), 0.48, 0.45));
    o = Over(o, light, sdSegment(p, vec2(-0.42, 0.28), vec2(-0.22, 0.52)) - 0.06);
  } else if (uGlyph == 1) {  // lock: shackle, body, keyhole
    float arc = abs(length(p - vec2(0.0, 0.2)) - 0.38) - 0.11;
    arc = p.y < 0.2 ? min(sdSegment(p, vec2(-0.38, -0.1), vec2(-0.38, 0.2)),
                          sdSegment(p, vec2(0.38, -0.1), vec2(0.38, 0.2))) - 0.11 : arc;
    o = Over(o, dark, arc);
    o = Over(o, c, sdBox(p - vec2(0.0, -0.42), vec2(0.66, 0.5), 0.14));
    float hole = min(length(p - vec2(0.0, -0.32)) - 0.13,
                     sdSegment(p, vec2(0.0, -0.32), vec2(0.0, -0.62)) - 0.055);
    o = Over(o, dark, hole);
  } else if (uGlyph == 2) {  // pause
    float d = min(sdBox(p - vec2(-0.34, 0.0), vec2(0.17, 0.66), 0.06),
                  sdBox(p - vec2(0.34, 0.0), vec2(0.17, 0.66), 0.06));
    o = Over(o, c, d);
  } else if (uGlyph == 3) {  // settings: a gear of eight teeth with a hole
    float a = atan(p.y, p.x);
    float teeth = smoothstep(-0.25, 0.25, cos(a * 8.0));
    float d = (length(p) - (0.68 + 0.24 * teeth)) * 0.8;
    d = max(d, -(length(p) - 0.3));
    o = Over(o, c, d);
  } else if (uGlyph == 4) {  // star
    o = Over(o, dark, sdStar5(p - vec2(0.0, -0.06), 1.0, 0.45));
    o = Over(o, c, sdStar5(p - vec2(0.0, -0.06), 0.84, 0.45));
  } else if (uGlyph == 5) {  // empty star: an outline
    o = Over(o, c, abs(sdStar5(p - vec2(0.0, -0.06), 0.92, 0.45)) - 0.07);
  } else if (uGlyph == 6) {  // play
    o = Over(o, c, sdTriangle(p, vec2(-0.5, -0.7), vec2(0.72, 0.0), vec2(-0.5, 0.7)) - 0.06);
  } else if (uGlyph == 7) {  // music: a quaver
    float d = length((p - vec2(-0.22, -0.55)) * vec2(1.0, 1.35)) - 0.3;
    d = min(d, sdSegment(p, vec2(0.06, -0.5), vec2(0.06, 0.72)) - 0.07);
    d = min(d, sdSegment(p, vec2(0.06, 0.72), vec2(0.5, 0.36)) - 0.08);
    o = Over(o, c, d);
  } else if (uGlyph == 8) {  // effects: a speaker with two waves
    float d = sdBox(p - vec2(-0.58, 0.0), vec2(0.16, 0.22), 0.04);
    d = min(d, sdTriangle(p, vec2(-0.46, -0.22), vec2(-0.05, -0.62), vec2(-0.05, 0.62)) - 0.03);
    d = min(d, sdTriangle(p, vec2(-0.46, -0.22), vec2(-0.05, 0.62), vec2(-0.46, 0.22)) - 0.03);
    vec2 q = p - vec2(-0.05, 0.0);
    float wedge = q.x - abs(q.y) * 0.75;
    float waves = min(abs(length(q) - 0.42), abs(length(q) - 0.74)) - 0.07;
    d = min(d, max(waves, -wedge));
    o = Over(o, c, d);
  }
  return o;
}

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
  if (uShape == 5) {
    float hs = max(min(uBox.z, uBox.w), 1.0);
    gPx = 1.0 / hs;
    vec4 g = GlyphColor((vPix - uBox.xy) / hs, uColor.rgb);
    if (g.a <= 0.0) discard;
    fragColor = vec4(g.rgb, g.a * uColor.a);
    return;
  }
  float alpha = 1.0;
  vec4 c = texture(uTex, vUv) * uColor;
  if (uShape == 1 || uShape == 2) {
    vec2 d = (vLocal - 0.5) * 2.0;
    float r = length(d);
    float px = 2.0 / max(min(uSize.x, uSize.y), 1.0);
    alpha = clamp((1.0 - r) / px, 0.0, 1.0);
    if (uShape == 2) alpha *= clamp((r - 0.78) / px, 0.0, 1.0);
  } else if (uShape == 3) {
    float d = sdBox(vPix - uBox.xy, uBox.zw, uRadius);
    alpha = clamp(0.5 - d, 0.0, 1.0);
    if (uBorder > 0.0) {
      float inner = clamp(0.5 - (d + uBorder), 0.0, 1.0);
      // Fill inside, border along the edge; a clear fill leaves only the border (a ring).
      vec4 b = uBorderColor;
      float fa = c.a * inner, ba = b.a * (1.0 - inner);
      float a = fa + ba;
      c = vec4(a > 0.0 ? (c.rgb * fa + b.rgb * ba) / a : c.rgb, a);
    }
    c.rgb *= 1.0 + uShade * (vLocal.y - 0.5);
  } else if (uShape == 4) {
    float d = sdBox(vPix - uBox.xy, uBox.zw, uRadius);
    alpha = 1.0 - smoothstep(-uSoft, uSoft, d);
  }
  if (alpha <= 0.0) discard;
  fragColor = vec4(c.rgb, c.a * alpha);
}
)";

// The index is the uGlyph value that GlyphColor branches on, so the table and the shader must keep
// the same order. An unknown name gives -1, and Glyph then draws nothing.
int GlyphCode(const std::string& g) {
  static const char* kGlyphs[] = {"coin",      "lock", "pause", "settings", "star",
                                  "starEmpty", "play", "music", "effects"};
  for (int i = 0; i < int(std::size(kGlyphs)); ++i)
    if (g == kGlyphs[i]) return i;
  return -1;
}

// Changes brightness only; alpha is kept so that a pressed button does not turn see-through.
Color Mul(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

// Words other than left and right centre the text. TextTexture and Label test for the same codes.
int AlignCode(const std::string& a) {
  if (a == "left") return 0;
  if (a == "right") return 2;
  return 1;
}

}  // namespace

// Fails only when the shader does not build. A missing font is logged and the UI runs on without
// texts, because Measure and Label check hasFont() first.
bool UiRenderer::Init(const std::string& fontPath) {
  if (!quad_.Build("ui", kQuadVs, kQuadFs)) return false;
  // The core profile needs a vertex array bound for drawing, even though this one has no
  // attributes.
  glGenVertexArrays(1, &vao_);
  if (!TTF_WasInit() && TTF_Init() != 0) {
    LogError(std::string("text: SDL_ttf does not start: ") + TTF_GetError());
  } else if (TTF_Font* probe = TTF_OpenFont(fontPath.c_str(), 16)) {
    // This open only proves that the file works; Font opens it again at each size that is needed.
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
  // Fonts have to be closed before TTF_Quit shuts the library down.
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
  // The frame number is the clock for ageing cached texts, so Begin should run once per frame.
  ++frame_;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor of one, so the target collects coverage properly: 0.5 drawn
  // over 1 gives 0.5 + 0.5 = 1, where source alpha as the factor would leave 0.75.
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
    // The sweep runs on every 120th frame, so a text goes between 121 and 240 frames after its
    // last use. TextTexture refreshes lastUsed on each hit.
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

void UiRenderer::SetShape(Shape shape, const UiRect& box, float radius, float soft) {
  // The number is the shader's uShape code, so the enum values must match its branches.
  quad_.Set("uShape", int(shape));
  // The distance functions take a centre and half size: x = 10 with w = 40 is sent as 30 and 20.
  quad_.Set("uBox", box.x + box.w * 0.5f, box.y + box.h * 0.5f, box.w * 0.5f, box.h * 0.5f);
  // Half the shorter side is the largest radius that fits, so an oversized one gives a pill shape.
  quad_.Set("uRadius", std::clamp(radius, 0.0f, std::min(box.w, box.h) * 0.5f));
  // The shader's smoothstep runs from -uSoft to uSoft and needs two different edges.
  quad_.Set("uSoft", std::max(soft, 0.5f));
}

void UiRenderer::Rect(const UiRect& r, Color c, GLuint texture, int fillMethod, float fill,
                      Shape shape) {
  if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
  if (fillMethod != 0 && fill <= 0) return;
  // Plain colours sample a white texture, so the shader needs no untextured path.
  glBindTexture(GL_TEXTURE_2D, texture ? texture : sprites_.white());
  quad_.Set("uRect", r.x, r.y, r.w, r.h);
  quad_.Set("uUv", 0, 0, 1, 1);
  quad_.Set("uColor", c);
  quad_.Set("uFillMethod", fillMethod);
  quad_.Set("uFill", fill);
  // Rectangle, ellipse and ring work from uSize and the quad's own coordinates, so uBox and
  // uRadius are left alone here. Shapes that read those have to go through SetShape.
  quad_.Set("uShape", int(shape));
  quad_.Set("uSize", Vec2{r.w, r.h});
  quad_.Set("uBorder", 0.0f);
  quad_.Set("uShade", 0.0f);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++DrawCounter::calls;
}

void UiRenderer::RoundBox(const UiRect& r, Color fill, float radius, float border,
                          Color borderColor, float shade, GLuint texture, int fillMethod,
                          float fill01) {
  // A clear fill still draws if the border is visible, which is how FocusRing gets its hollow
  // frame.
  if (r.w <= 0 || r.h <= 0 || (fill.a <= 0 && (border <= 0 || borderColor.a <= 0))) return;
  if (fillMethod != 0 && fill01 <= 0) return;
  // With no rounding, border or shading left to apply, the plain rectangle gives the same picture
  // without the distance test.
  if (radius <= 0 && border <= 0 && shade == 0) return Rect(r, fill, texture, fillMethod, fill01);
  glBindTexture(GL_TEXTURE_2D, texture ? texture : sprites_.white());
  quad_.Set("uRect", r.x, r.y, r.w, r.h);
  quad_.Set("uUv", 0, 0, 1, 1);
  quad_.Set("uColor", fill);
  quad_.Set("uFillMethod", fillMethod);
  quad_.Set("uFill", fill01);
  quad_.Set("uSize", Vec2{r.w, r.h});
  SetShape(Shape::RoundBox, r, radius, 0);
  quad_.Set("uBorder", border);
  quad_.Set("uBorderColor", borderColor);
  quad_.Set("uShade", shade);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++DrawCounter::calls;
}

void UiRenderer::Shadow(const UiRect& r, Color c, float radius, float blur) {
  if (r.w <= 0 || r.h <= 0 || c.a <= 0 || blur <= 0) return;
  // The falloff reaches blur pixels beyond the edge, so the quad grows to hold it: a box 100 wide
  // with a blur of 8 needs 116. SetShape still gets the original box, on whose straight edges the
  // shadow is at half strength.
  UiRect q{r.x - blur, r.y - blur, r.w + 2 * blur, r.h + 2 * blur};
  glBindTexture(GL_TEXTURE_2D, sprites_.white());
  quad_.Set("uRect", q.x, q.y, q.w, q.h);
  quad_.Set("uUv", 0, 0, 1, 1);
  quad_.Set("uColor", c);
  quad_.Set("uFillMethod", 0);
  SetShape(Shape::Shadow, r, radius, blur);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++DrawCounter::calls;
}

void UiRenderer::Glyph(const UiRect& r, const std::string& glyph, Color c) {
  int code = GlyphCode(glyph);
  if (code < 0 || r.w <= 0 || r.h <= 0 || c.a <= 0) return;
  float side = std::min(r.w, r.h);
  // Glyphs are designed in a square, so the largest centred one is used: in a 100 x 40 box it is
  // 40 wide and starts 30 in. The shader takes its pixel size for smooth edges from this square.
  UiRect sq{r.x + (r.w - side) * 0.5f, r.y + (r.h - side) * 0.5f, side, side};
  glBindTexture(GL_TEXTURE_2D, sprites_.white());
  quad_.Set("uRect", sq.x, sq.y, sq.w, sq.h);
  quad_.Set("uUv", 0, 0, 1, 1);
  quad_.Set("uColor", c);
  quad_.Set("uFillMethod", 0);
  SetShape(Shape::Glyph, sq, 0, 0);
  quad_.Set("uGlyph", code);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++DrawCounter::calls;
}

// Keeps one open font per pixel size until Shutdown. A failed open is stored as well, so that size
// returns null from then on without another try.
TTF_Font* UiRenderer::Font(int px) {
  auto it = fonts_.find(px);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), px);
  fonts_[px] = f;
  return f;
}

// Returns the cached picture of a text, rendering it on first use, or null if a step fails.
// Failures are not cached here. The entry belongs to texts_ and lasts until End or Shutdown drops
// it, so callers use it at once.
const UiRenderer::TextEntry* UiRenderer::TextTexture(const std::string& text, int px, int wrap,
                                                     int align) {
  // The key holds whatever changes the picture. Colour is left out because texts are rendered
  // white and tinted by uColor. The free text comes last, so a slash inside it cannot be taken for
  // a separator.
  std::string key =
      std::to_string(px) + '/' + std::to_string(wrap) + '/' + std::to_string(align) + '/' + text;
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* font = Font(px);
  if (!font) return nullptr;
  // Alignment is a setting of the font object, which texts of the same size share, so it is set
  // before each render.
  TTF_SetFontWrappedAlign(font, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                             : TTF_WRAPPED_ALIGN_CENTER);
  // A wrap width of 0 breaks lines only at newlines.
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  Uint32(std::max(wrap, 0)));
  if (!s) return nullptr;
  // On little-endian machines this format lies in memory as the bytes R, G, B, A, the order Pixels
  // uses.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  if (!rgba) return nullptr;
  Pixels p{rgba->w, rgba->h, std::vector<uint8_t>(size_t(rgba->w) * size_t(rgba->h) * 4)};
  // Copied row by row because a surface's pitch may be larger than width x 4.
  for (int y = 0; y < rgba->h; ++y)
    std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                size_t(rgba->w) * 4,
                p.rgba.begin() + std::ptrdiff_t(size_t(y) * size_t(rgba->w) * 4));
  SDL_FreeSurface(rgba);
  TextEntry e;
  e.tex = UploadTexture(p, false);
  glBindTexture(GL_TEXTURE_2D, e.tex);
  // With repeat wrapping, filtering at the border would mix in pixels from the opposite side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  e.w = p.width;
  e.h = p.height;
  e.lastUsed = frame_;
  return &texts_.emplace(std::move(key), e).first->second;
}

// Measures the text as one unwrapped line. It uses the same rounding and lower limit as Label, so
// the result fits what Label draws, up to Label's upper limit of 400. No font, an empty text or a
// failed measurement gives a zero size.
Vec2 UiRenderer::Measure(const std::string& text, float pixelSize) {
  if (!hasFont() || text.empty()) return {};
  TTF_Font* f = Font(std::max(4, int(std::lround(pixelSize))));
  int w = 0, h = 0;
  if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return {};
  return {float(w), float(h)};
}

void UiRenderer::Label(const UiRect& r, const std::string& text, float pixelSize,
                       const std::string& align, Color c, float zoom) {
  if (!hasFont() || text.empty() || c.a <= 0 || pixelSize < 1) return;
  int px = std::clamp(int(std::lround(pixelSize)), 4, 400);
  int code = AlignCode(align);
  // Laid out at full size, then zoomed as a picture: a dialog growing into place would
  // otherwise render its texts at a new size every frame.
  UiRect full = r;
  if (zoom != 1 && zoom > 0) {
    Vec2 c0 = r.center();
    // r is the box already zoomed, so dividing restores the full layout size: 100 wide at a zoom
    // of 0.5 is laid out at 200, and the finished picture is then halved.
    full = {c0.x - r.w * 0.5f / zoom, c0.y - r.h * 0.5f / zoom, r.w / zoom, r.h / zoom};
  }
  // Rounded up so that a fraction of a pixel does not force a wrap. A box narrower than one pixel
  // turns width wrapping off.
  int wrap = full.w >= 1 ? int(std::ceil(full.w)) : 0;
  // A centred text is centred on what it shows: spaces at its ends would push it aside and
  // into a wrap.
  const std::string* shown = &text;
  std::string trimmed;
  if (code == 1) {
    size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
    // A centred text of nothing but spaces has nothing to show.
    if (a == std::string::npos) return;
    if (a > 0 || b + 1 < text.size()) shown = &(trimmed = text.substr(a, b + 1 - a));
  }
  const TextEntry* e = TextTexture(*shown, px, wrap, code);
  if (!e || e->w <= 0) return;
  float w = float(e->w), h = float(e->h);
  // A text wider than its box makes the difference negative, so a centred one spills out evenly on
  // both sides.
  float x = code == 0 ? full.x : code == 2 ? full.x + full.w - w : full.x + (full.w - w) * 0.5f;
  float y = full.y + (full.h - h) * 0.5f;
  if (zoom != 1 && zoom > 0) {
    Vec2 c0 = r.center();
    // Scales the position about the box's centre: at a zoom of 0.5, an edge 80 left of the centre
    // moves to 40 left of it.
    x = c0.x + (x - c0.x) * zoom;
    y = c0.y + (y - c0.y) * zoom;
    w *= zoom;
    h *= zoom;
  } else {
    // Whole pixels keep glyphs crisp.
    x = std::round(x);
    y = std::round(y);
  }
  glBindTexture(GL_TEXTURE_2D, e->tex);
  quad_.Set("uRect", x, y, w, h);
  quad_.Set("uUv", 0, 1, 1, 0);  // surfaces store the top row first
  quad_.Set("uColor", c);
  quad_.Set("uFillMethod", 0);
  quad_.Set("uShape", 0);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++DrawCounter::calls;
}

// The order of the tests is the priority: not interactable, pressed, hovered, then focused. A
// press whose pointer has slid off the button falls back to the lighter hover shade. Objects
// without an enabled Button keep their colour.
Color UiRenderer::Tint(const GameObject& g, Color c, const UiPointer& pointer) const {
  const Button* b = g.GetComponent<Button>();
  if (!b || !b->enabled()) return c;
  if (!b->interactable) return {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a * 0.5f};
  if (pointer.pressed() == b && pointer.hovered() == b) return Mul(c, 0.72f);
  if (pointer.hovered() == b || pointer.pressed() == b) return Mul(c, 0.9f);
  // The added 0.06 brightens even black, which a factor alone cannot do: 0.8 becomes 0.98, and
  // higher results stop at 1.
  if (UiFocus::Get().focused() == b)
    return {std::min(1.0f, c.r * 1.15f + 0.06f), std::min(1.0f, c.g * 1.15f + 0.06f),
            std::min(1.0f, c.b * 1.15f + 0.06f), c.a};
  return c;
}

void UiRenderer::FocusRing(const UiRect& w, float scale, float radius, float alpha) {
  const UiTheme& theme = CurrentUiTheme();
  // A bright rounded frame just outside the widget, thick enough to see across a room.
  float t = std::max(2.0f, theme.focusWidth * scale), gap = std::max(2.0f, theme.focusGap * scale);
  // The frame sits outside the widget: a gap of 3 and a thickness of 4 push each side out by 7.
  UiRect r{w.x - gap - t, w.y - gap - t, w.w + 2 * (gap + t), w.h + 2 * (gap + t)};
  Color c = theme.focusColor;
  c.a *= alpha;
  // The radius grows by the same amount as the box, which keeps the curves concentric with the
  // widget's; square corners stay square.
  RoundBox(r, {0, 0, 0, 0}, radius > 0 ? radius + gap + t : 0, t, c);
}

// Draws from back to front: track, filled part, handle shadow, handle. Each colour has alpha
// applied so that the slider fades with its dialog.
void UiRenderer::SliderVisual(const Slider& s, const UiRect& r, float scale, float alpha,
                              bool dragging) {
  const UiTheme& theme = CurrentUiTheme();
  auto faded = [alpha](Color c) { return Color{c.r, c.g, c.b, c.a * alpha}; };
  float t = Clamp01(s.normalizedValue());
  float bandH = std::max(4.0f, r.h * 0.36f);
  UiRect band{r.x, r.y + (r.h - bandH) * 0.5f, r.w, bandH};
  RoundBox(band, faded(theme.sliderTrack), bandH * 0.5f);
  Color fill = s.interactable ? theme.sliderFill : Color{0.5f, 0.5f, 0.55f, 1};
  // The filled part is at least as wide as it is high, so small values still show a round end. At
  // 0 it is left out.
  if (t > 0)
    RoundBox({band.x, band.y, std::max(bandH, band.w * t), band.h}, faded(fill), bandH * 0.5f);
  float d = std::max(8.0f, r.h);
  // The handle is centred on the value, so at both ends half of it hangs over the track.
  UiRect handle{r.x + r.w * t - d * 0.5f, r.y + (r.h - d) * 0.5f, d, d};
  // Window y runs upward, so subtracting moves the shadow down.
  Shadow({handle.x, handle.y - 2 * scale, handle.w, handle.h}, {0, 0, 0, 0.35f * alpha}, d * 0.5f,
         std::max(2.0f, 4 * scale));
  Color hc = theme.sliderHandle;
  if (dragging) hc = Mul(hc, 0.88f);
  if (!s.interactable) hc.a *= 0.5f;
  RoundBox(handle, faded(hc), d * 0.5f, std::max(1.0f, 2 * scale), faded(fill), 0.15f);
}

namespace {

// Where a transition puts a laid-out point: p * scale + offset.
struct Placement {
  // Depth of the node that started the transition; the entry applies until a node at that depth or
  // above it in the tree arrives. The base entry keeps -1, and Canvases never pops it.
  int depth = -1;
  float scale = 1, alpha = 1;
  Vec2 offset{0, 0};
  // With a scale of 0.5 and an offset of 20, a box at x = 100 and 50 wide goes to x = 70 and 25
  // wide.
  UiRect Apply(const UiRect& r) const {
    return {r.x * scale + offset.x, r.y * scale + offset.y, r.w * scale, r.h * scale};
  }
};

// Allows 5 percent slack: in a 1280 x 720 window, a node of 1216 x 684 already counts as covering
// it.
bool CoversCanvas(const UiNode& n, const UiLayout& layout) {
  Vec2 w = layout.windowSize();
  return n.screen.w >= w.x * 0.95f && n.screen.h >= w.y * 0.95f;
}

}  // namespace

// Nodes must arrive parent first, with each subtree in one run. The slider queue, the placement
// stack and the focus frame all take the first node that is no deeper as the end of a subtree.
// Siblings later in the list are drawn on top.
void UiRenderer::Canvases(const UiLayout& layout, const UiPointer& pointer, double now) {
  const UiTheme& theme = CurrentUiTheme();
  // The focus follows screens opening and closing before anything is drawn with it.
  UiFocus::Get().Refresh(layout);
  transitions_.Update(layout, now, theme.transitionSeconds, theme.transitionFromScale);
  // Cleared for each walk and set again below if a transition is still running.
  animating_ = false;
  // A slider's own track and handle go over its children, which are its frame and labels.
  struct Pending {
    const Slider* slider;
    UiRect rect;
    float scale, alpha;
    int depth;
    const Canvas* canvas;
  };
  std::vector<Pending> pending;
  // Draws the waiting sliders whose subtrees have ended. One at depth 3 waits while nodes of depth
  // 4 pass and is drawn once a node of depth 3 or less, or one from another canvas, arrives. The
  // last one queued is the deepest, so it comes off first.
  auto flush = [&](int depth, const Canvas* canvas) {
    while (!pending.empty() && (pending.back().depth >= depth || pending.back().canvas != canvas)) {
      const Pending& p = pending.back();
      SliderVisual(*p.slider, p.rect, p.scale, p.alpha, pointer.dragging() == p.slider);
      pending.pop_back();
    }
  };
  // The untransformed base entry means placed.back() exists for each node.
  std::vector<Placement> placed{Placement{}};
  const Component* focused = UiFocus::Get().focused();
  struct {
    UiRect rect;
    float scale = 1, radius = 0, alpha = 1;
    bool found = false, drawn = false;
  } focus;
  // The frame goes over the focused screen, under whatever is drawn above that screen (a fade,
  // a loading cover).
  const UiScreen* focusScreen = focused ? UiFocus::Get().screen() : nullptr;
  // Set while the walk is inside the focused screen's subtree; leaving that subtree triggers the
  // frame.
  const UiNode* screenNode = nullptr;
  // Draws the frame once at most, and only after the walk has recorded the focused widget's box.
  auto ring = [&] {
    if (!focus.found || focus.drawn) return;
    FocusRing(focus.rect, focus.scale, focus.radius, focus.alpha);
    focus.drawn = true;
  };
  for (const UiNode& n : layout.nodes()) {
    flush(n.depth, n.canvas);
    if (focusScreen && n.object == focusScreen->gameObject()) {
      screenNode = &n;
    } else if (screenNode && (n.canvas != screenNode->canvas || n.depth <= screenNode->depth)) {
      ring();
      screenNode = nullptr;
    }
    while (placed.size() > 1 && placed.back().depth >= n.depth) placed.pop_back();
    const GameObject& g = *n.object;
    if (const UiTransition* tr = g.GetComponent<UiTransition>(); tr && tr->enabled()) {
      // A finished transition pushes nothing, so the node uses its parent's placement.
      UiAppearance a = transitions_.Of(&g);
      if (!a.done()) {
        animating_ = true;
        const Placement& outer = placed.back();
        Vec2 c = n.screen.center();
        Placement p;
        p.depth = n.depth;
        p.scale = a.scale * outer.scale;
        p.alpha = a.alpha * outer.alpha;
        // Scaling by s about a centre c is p * s + c * (1 - s), and the outer placement is then
        // applied to that. With c.x = 400, s = 0.5 and no outer transition the offset is 200, so
        // the centre stays at 400.
        p.offset = {c.x * (1 - a.scale) * outer.scale + outer.offset.x,
                    c.y * (1 - a.scale) * outer.scale + outer.offset.y};
        placed.push_back(p);
      }
    }
    // Taken after the push above, because growing the vector would invalidate an earlier
    // reference.
    const Placement& at = placed.back();
    const UiRect drawn = at.Apply(n.screen);
    const float scale = n.scale * at.scale;
    // Keeps the last enabled image's radius for the focus frame; a node without images gets a
    // square one.
    float radius = 0;
    const bool onButton = g.GetComponent<Button>() != nullptr;
    for (const Image* img : g.GetComponents<Image>()) {
      if (!img->enabled()) continue;
      GLuint tex = img->sprite ? sprites_.Get(img->sprite, false) : 0;
      // Judged by the laid-out size, not the animated one, so a shrinking screen does not change
      // its kind halfway.
      const bool backdrop = CoversCanvas(n, layout);
      const UiStyle& st = theme.Style(img->style, ImageKind(*img, onButton, backdrop));
      // A backdrop fades with its dialog but keeps covering the screen.
      const UiRect r = backdrop ? n.screen : drawn;
      Color c = Tint(g, img->color, pointer);
      c.a *= at.alpha;
      radius = st.radius * scale;
      // A partly filled image gets no shadow, since the shadow of the whole box would show under
      // the empty part.
      if (st.shadow > 0 && img->fillMethod == 0) {
        Color sc = st.shadowColor;
        // c.a already contains the transition's alpha and the button tint, so the shadow fades
        // with both.
        sc.a *= c.a;
        Shadow({r.x + st.shadowOffset.x * scale, r.y + st.shadowOffset.y * scale, r.w, r.h}, sc,
               radius, st.shadow * scale);
      }
      Color bc = st.borderColor;
      // The border takes only the transition's alpha, not the fill's, so an outline around a clear
      // image stays visible.
      bc.a *= at.alpha;
      RoundBox(r, c, radius, st.border * scale, bc, st.shade, tex, img->fillMethod,
               img->fillAmount());
    }
    for (const Icon* icon : g.GetComponents<Icon>()) {
      if (!icon->enabled()) continue;
      Color c = icon->color;
      c.a *= at.alpha;
      Glyph(drawn, icon->glyph, c);
    }
    if (const Slider* s = g.GetComponent<Slider>(); s && s->enabled())
      pending.push_back({s, drawn, scale, at.alpha, n.depth, n.canvas});
    for (const Text* t : g.GetComponents<Text>())
      if (t->enabled()) {
        Color c = t->color;
        c.a *= at.alpha;
        // The size leaves out the transition's scale, which goes to Label as its zoom. The cached
        // texture's key then stays the same while the dialog grows.
        const float px = float(t->fontSize) * n.scale;
        const Color& sh = CurrentUiTheme().textShadow;
        // Only light text: a dark label's shadow would only blur it.
        if (sh.a > 0 && 0.3f * c.r + 0.59f * c.g + 0.11f * c.b > 0.55f) {
          // The offset is a whole number of pixels and at least 1, so the shadow stays crisp and
          // does not vanish under the text at small scales.
          float d = std::max(1.0f, std::round(CurrentUiTheme().textShadowOffset * scale));
          Color s = sh;
          s.a *= c.a;
          Label({drawn.x + d, drawn.y - d, drawn.w, drawn.h}, t->text, px, t->alignment, s,
                at.scale);
        }
        Label(drawn, t->text, px, t->alignment, c, at.scale);
      }
    // Only records where the focused widget is; drawing its frame now would let later nodes of the
    // same screen cover it.
    if (focused && focused->gameObject() == &g) {
      focus.rect = drawn;
      focus.scale = scale;
      focus.radius = radius;
      focus.alpha = at.alpha;
      focus.found = true;
    }
  }
  // Draws the sliders still waiting, then the frame above them if no later node has closed the
  // focused screen.
  flush(-1, nullptr);
  ring();
}

}  // namespace engine::render
