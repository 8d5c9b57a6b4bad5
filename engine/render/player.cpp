#include "engine/render/player.h"

#include <SDL.h>
#include "engine/render/gl.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform/application.h"
#include "engine/render/frame_clock.h"
#include "engine/render/frame_loop.h"
#include "engine/render/gl_util.h"
#include "engine/render/input_feed.h"
#include "engine/render/overlay.h"
#include "engine/render/player_requests.h"
#include "engine/render/post_pass.h"
#include "engine/render/render_scale.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/screenshot.h"
#include "engine/render/sdl_audio.h"
#include "engine/render/text_labels.h"
#include "engine/render/ui_renderer.h"
#include "engine/render_data/render_data.h"
#include "engine/scene_manager.h"
#include "engine/screen.h"
#include "engine/store/store.h"
#include "engine/time.h"
#include "engine/ui/ui_focus.h"

namespace engine::render {
namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Marks the window events a script pushes (focus events carry no data of their own).
constexpr Sint32 kScriptedWindowEvent = 0x5343;

// Without a display SDL falls back to drivers that draw nowhere, and a game nobody sees only
// burns the processor: those are taken only when SDL_VIDEODRIVER names them.
bool UnseenVideoDriver() {
  const char* current = SDL_GetCurrentVideoDriver();
  if (!current) return true;
  const std::string name = current;
  if (name != "offscreen" && name != "dummy") return false;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  std::istringstream list(asked ? asked : "");
  for (std::string item; std::getline(list, item, ',');)
    if (item == name) return false;
  return true;
}

// SDL fell through to an unseen driver although a display is named: its own driver is asked for
// by name a few times (a busy or starting server may refuse a connection), saying why it failed.
bool ReachNamedDisplay() {
  std::vector<const char*> drivers;
  if (const char* x = std::getenv("DISPLAY"); x && *x) drivers.push_back("x11");
  if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) drivers.push_back("wayland");
  if (std::getenv("SDL_VIDEODRIVER")) drivers.clear();
  for (int attempt = 0; attempt < 3 && !drivers.empty(); ++attempt) {
    if (attempt > 0) SDL_Delay(250);
    for (const char* driver : drivers) {
      SDL_VideoQuit();
      if (SDL_VideoInit(driver) == 0) {
        LogWarning(std::string("player: reached the display through '") + driver + "' on attempt " +
                   std::to_string(attempt + 1));
        return true;
      }
      LogWarning(std::string("player: cannot open the display through '") + driver +
                 "': " + SDL_GetError());
    }
  }
  return false;
}

constexpr const char* kNoDisplay =
    "cannot open a window: no display (set DISPLAY or WAYLAND_DISPLAY, or use --headless)";

bool DisplayNamed() {
#ifdef __EMSCRIPTEN__
  return true;  // a page always has its canvas
#endif
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// A high-resolution counter with an arbitrary zero, so differences between two calls are what
// count.
double Now() {
  return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

// Seconds since this process started, from the kernel's record of its start (10 ms steps).
double ProcessAgeSeconds() {
  std::ifstream f("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The command name sits in parentheses and may itself hold spaces or brackets, so fields are
  // counted from the last closing one.
  auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  // Fields after the command name start at 3 (state); starttime is field 22.
  for (int i = 3; i < 22 && rest >> field; ++i) {
  }
  unsigned long long start = 0;
  if (!(rest >> start)) return -1;
  timespec ts{};
  // The start time is in clock ticks since boot, and this clock also counts from boot, sleep
  // included. At 100 ticks a second, 500000 ticks is 5000 s, so a boot clock of 5000.35 s gives an
  // age of 0.35 s.
  clock_gettime(CLOCK_BOOTTIME, &ts);
  double boot = double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
  return boot - double(start) / double(sysconf(_SC_CLK_TCK));
}

// What overlays see and may do; built fresh for each frame.
class FrameCanvas : public OverlayCanvas {
 public:
  FrameCanvas(UiRenderer& ui, InputFeed& feed, const UiLayout& layout, Vec2 size)
      : ui_(ui), feed_(feed), layout_(layout), size_(size) {
    for (const Pointer& p : feed.pointers())
      pointers_.push_back({p.id, p.position, p.pressedThisFrame});
  }
  Vec2 size() const override { return size_; }
  float uiScale() const override { return UiLayout::CanvasScale({1280, 720}, size_); }
  const std::vector<OverlayPointer>& pointers() const override { return pointers_; }
  bool OverWidget(Vec2 p) const override {
    return layout_.ButtonAt(p) != nullptr || layout_.SliderAt(p) != nullptr;
  }
  void Fill(const UiRect& r, Color c) override { ui_.Rect(r, c); }
  void Box(const UiRect& r, Color c, float radius) override {
    ui_.Shadow({r.x, r.y - radius * 0.25f, r.w, r.h}, {0, 0, 0, 0.4f * c.a}, radius,
               std::max(2.0f, radius * 0.6f));
    ui_.RoundBox(r, c, radius, std::max(1.0f, radius * 0.08f), {1, 1, 1, 0.12f * c.a}, 0.1f);
  }
  void Circle(const UiRect& r, Color c) override { ui_.Rect(r, c, 0, 0, 1, Shape::Ellipse); }
  void Ring(const UiRect& r, Color c) override { ui_.Rect(r, c, 0, 0, 1, Shape::Ring); }
  void Label(const UiRect& r, const std::string& text, float px, Color c) override {
    ui_.Label(r, text, px, "center", c);
  }
  void SetAxis(std::string_view name, float v) override {
    feed_.SetOverlayAxis(std::string(name), v);
  }
  void SetButton(std::string_view name, bool held) override {
    feed_.SetOverlayButton(std::string(name), held);
  }

 private:
  UiRenderer& ui_;
  InputFeed& feed_;
  const UiLayout& layout_;
  Vec2 size_;
  std::vector<OverlayPointer> pointers_;
};

class Player {
 public:
  explicit Player(const PlayerOptions& o) : o_(o) {}
  bool Open();
  int Run();
  void Close();
  // For a caller that ticks the engine itself: keeps the window alive and shows the frame the
  // tick drew, without reading devices (the caller owns the input). False once the window closed.
  bool ShowTickedFrame();

 private:
  bool Frame();
  void HandleEvent(const SDL_Event& e);
  std::optional<NavKey> NavKeyOf(const SDL_Event& e);
  void RenderFrame();
  void DrawScene(int dw, int dh);
  void DrawCanvases(Vec2 size, int dw, int dh);
  void Present();
  void EnsureTargets(int w, int h, int samples);
  void DrawStats(int w, int h);
  void DrawSavingNotice(int w, int h);
  void WindowEvent(const SDL_WindowEvent& w);
  void ApplyDisplay(const DisplayConfig& c);
  void SetFullscreen(bool on, DisplayMode mode);
  void SetPacing(bool vsync, int frameCap);
  DisplayConfig WindowState() const;
  std::vector<DisplayMode> FullscreenModes() const;
  const UiLayout& EventLayout();
  Vec2 DrawableSize() const;
  Vec2 MouseScale() const;
  bool ScreenshotDue() const;

  PlayerOptions o_;
  bool modalHeld_ = false;
  int shotWaitFrames_ = 0;  // frames a screenshot has waited for a dialog transition  // a modal
                            // overlay had the input at the last event
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  SceneRenderer scene_;
  PostPass post_;
  UiRenderer ui_;
  InputFeed feed_;
  UiPointer pointer_;
  // Layout shared by the events of one batch; reset whenever a key, a click or a tick may have
  // changed the canvases.
  std::optional<UiLayout> eventLayout_;
  // Borrowed: the Audio system owns the mixer once Open hands it over.
  SdlMixerAudio* audio_ = nullptr;
  FrameClock clock_;
  // The hook found at Open, put back by Close.
  std::function<void()> previousRender_;

  // The multisampled set is resolved into the scene set below, which the post pass or a blit then
  // reads.
  GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  // The -1 matches no real sample count, so the first EnsureTargets call allocates.
  int targetW_ = 0, targetH_ = 0, targetSamples_ = -1;
  // The driver's limit, set to 0 once a multisampled target turns out incomplete.
  int maxSamples_ = 0;
  bool smoothInPost_ = false;

  bool hookInstalled_ = false;
  bool pace_ = false;         // vsync or a frame cap asked for: never run faster than that
  double frameInterval_ = 0;  // seconds a frame takes at least while pacing
  int refreshRate_ = 60;
  bool quit_ = false;
  int exitCode_ = 0;
  int stickHeld_[2] = {0, 0};
  bool suspended_ = false;            // unfocused or minimised: the game is held
  bool suspendedFrameShown_ = false;  // the held frame (a pause menu opened) was drawn once
  bool fullscreen_ = false;
  bool showStats_ = false;
  DynamicRenderScale renderScale_;
  bool rendered_ = false;
  bool shotTaken_ = false;
  int frames_ = 0;
  double started_ = 0;
  double firstFrameMs_ = -1;
  std::vector<double> frameMs_;   // bench: every frame
  std::vector<int> drawCalls_;    // bench: every frame
  std::vector<double> recentMs_;  // F3 readout: the last 120 frames
  int lastDrawCalls_ = 0;
};

bool Player::Open() {
  // No display named and no driver asked for: say so before SDL tries every driver it knows.
  if (!std::getenv("SDL_VIDEODRIVER") && !DisplayNamed()) {
    std::fprintf(stderr, "%s\n", kNoDisplay);
    return false;
  }
  Uint32 systems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
  if (SDL_Init(systems) != 0) {
    // Some machines have no joystick support; the keyboard and mouse still work.
    systems &= ~Uint32(SDL_INIT_GAMECONTROLLER);
    if (SDL_Init(systems) != 0) {
      LogError(std::string("player: cannot open a window: ") + SDL_GetError());
      return false;
    }
  }
  if (UnseenVideoDriver() && !ReachNamedDisplay()) {
    std::fprintf(stderr, "%s\n", kNoDisplay);
    return false;
  }
  // OpenGL ES 3.0 is what a phone offers; --gles asks for it here too.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, o_.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      o_.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  GlContext::gles = o_.gles;
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  const int w = std::max(o_.width, 64), h = std::max(o_.height, 64);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (o_.x != DisplayConfig::kCentered && o_.y != DisplayConfig::kCentered) {
    // A remembered place on a screen that is gone would hide the window: only a place that a
    // display still shows part of is taken.
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect b{}, win{o_.x, o_.y, w, h}, cut{};
      if (SDL_GetDisplayBounds(i, &b) == 0 && SDL_IntersectRect(&b, &win, &cut) && cut.w >= 64 &&
          cut.h >= 64) {
        x = o_.x, y = o_.y;
        break;
      }
    }
  }
  window_ = SDL_CreateWindow(o_.title.c_str(), x, y, w, h, flags);
  if (!window_) {
    LogError(std::string("player: cannot create the window: ") + SDL_GetError());
    return false;
  }
  if (o_.fullscreen) SetFullscreen(true, o_.fullscreenMode);
  gl_ = SDL_GL_CreateContext(window_);
  if (!gl_) {
    LogError(std::string("player: no ") + (o_.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
             " context: " + SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(window_, gl_);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string gpu = renderer ? renderer : "";
  smoothInPost_ = gpu.find("llvmpipe") != std::string::npos ||
                  gpu.find("softpipe") != std::string::npos ||
                  gpu.find("SwiftShader") != std::string::npos;
  if (const char* aa = std::getenv("HAULER_AA")) smoothInPost_ = std::string(aa) != "msaa";
  TextureQuality::anisotropy = smoothInPost_ ? 1.0f : 8.0f;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  LogInfo("player: OpenGL renderer " + gpu + ", " + (version ? version : "?"));
  const char* font = std::getenv("HAULER_FONT");
  if (!scene_.Init() || !post_.Init() || !ui_.Init(font && *font ? font : kDefaultFont))
    return false;
  // The game's first frame already sees the window's size (the adaptive banner is sized from it).
  const Vec2 drawable = DrawableSize();
  Screen::Set(std::max(1, int(drawable.x)), std::max(1, int(drawable.y)));

  if (auto a = SdlMixerAudio::Open()) {
    audio_ = a.get();
    Audio::Get().SetBackend(std::move(a));
    // The first scene loaded before the window opened: its music is already "playing".
    for (AudioSource* s : Audio::Get().sources())
      if (s->isPlaying() && s->playingClip) audio_->Play(*s, *s->playingClip, false);
  }
  previousRender_ = Engine::Get().hooks.render;
  hookInstalled_ = true;
  Engine::Get().hooks.render = [this] {
    RenderFrame();
    rendered_ = true;
  };
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
      mode.refresh_rate > 0)
    refreshRate_ = mode.refresh_rate;
  SetPacing(o_.vsync, o_.frameCap);
  if (o_.displaySettings)
    Display::SetPlatform({[this](const DisplayConfig& c) { ApplyDisplay(c); },
                          [this] { return FullscreenModes(); }});
  Requests() = {};
  Application::SetUrlOpener([](const std::string& url) {
    // No app store answers market: addresses on a desktop or in a browser; the system would
    // only say it has nothing to open them with.
    if (url.size() >= 9 && SDL_strncasecmp(url.c_str(), "market://", 9) == 0) return false;
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    LogWarning(std::string("player: SDL_OpenURL: ") + SDL_GetError());
    return false;
  });
  return true;
}

void Player::Close() {
  Application::SetUrlOpener(nullptr);
  if (o_.displaySettings && window_) {
    Display::SetPlatform({});
    Display::WindowChanged(WindowState());
    Display::Save();
  }
  if (hookInstalled_) Engine::Get().hooks.render = previousRender_;
  if (audio_) {
    // Back to the silent backend before the device closes; the sources keep their state.
    Audio::Get().SetBackend(nullptr);
    audio_ = nullptr;
  }
  feed_.Close();
  if (gl_) {
    scene_.Shutdown();
    post_.Shutdown();
    ui_.Shutdown();
    GLuint fbos[] = {msaaFbo_, sceneFbo_};
    glDeleteFramebuffers(2, fbos);
    GLuint rbs[] = {msaaColor_, msaaDepth_, sceneDepth_};
    glDeleteRenderbuffers(3, rbs);
    glDeleteTextures(1, &sceneColor_);
    SDL_GL_DeleteContext(gl_);
    gl_ = nullptr;
  }
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_Quit();
}

Vec2 Player::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {float(w), float(h)};
}

// Mouse events come in window units while drawing uses pixels: a window 1280 wide with a
// 2560-pixel drawable gives 2. A zero-sized window falls back to 1.
Vec2 Player::MouseScale() const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  Vec2 d = DrawableSize();
  return {ww > 0 ? d.x / float(ww) : 1.0f, wh > 0 ? d.y / float(wh) : 1.0f};
}

const UiLayout& Player::EventLayout() {
  if (!eventLayout_) eventLayout_.emplace(DrawableSize());
  return *eventLayout_;
}

// The window as it stands: its windowed size and place are kept while it is fullscreen.
DisplayConfig Player::WindowState() const {
  DisplayConfig c = Display::current();
  c.fullscreen = fullscreen_;
  if (!fullscreen_ && window_ &&
      !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) {
    SDL_GetWindowSize(window_, &c.window.width, &c.window.height);
    SDL_GetWindowPosition(window_, &c.x, &c.y);
  }
  return c;
}

void Player::SetFullscreen(bool on, DisplayMode mode) {
  // Going fullscreen: the windowed size and place are what comes back.
  if (on && !fullscreen_) Display::WindowChanged(WindowState());
  fullscreen_ = on;
  Uint32 flag = 0;
  if (on) {
    flag = SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_DisplayMode want{}, got{};
    want.w = mode.width, want.h = mode.height;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (mode.width > 0 && SDL_GetClosestDisplayMode(display, &want, &got) &&
        SDL_SetWindowDisplayMode(window_, &got) == 0)
      flag = SDL_WINDOW_FULLSCREEN;
  }
  if (SDL_SetWindowFullscreen(window_, flag) != 0)
    LogWarning(std::string("player: fullscreen: ") + SDL_GetError());
  DisplayConfig c = Display::current();
  c.fullscreen = on;
  Display::WindowChanged(c);
}

void Player::SetPacing(bool vsync, int frameCap) {
  vsync = vsync && o_.benchFrames <= 0;
  // A page's frames come at the display's pace from the browser; there is no swap interval to set.
  if (!PlatformPacesFrames() && SDL_GL_SetSwapInterval(vsync ? 1 : 0) != 0 && vsync)
    SDL_GL_SetSwapInterval(0);
  const double display = vsync ? 1.0 / refreshRate_ : 0.0;
  const double cap = frameCap > 0 ? 1.0 / frameCap : 0.0;
  frameInterval_ = std::max(display, cap);
  pace_ = frameInterval_ > 0 && o_.fixedStep <= 0 && o_.benchFrames <= 0 && !PlatformPacesFrames();
}

void Player::ApplyDisplay(const DisplayConfig& c) {
  if (c.fullscreen) {
    SetFullscreen(true, c.mode);
  } else {
    if (fullscreen_) SetFullscreen(false, {});
    SDL_RestoreWindow(window_);
    SDL_SetWindowSize(window_, c.window.width, c.window.height);
    const bool placed = c.x != DisplayConfig::kCentered && c.y != DisplayConfig::kCentered;
    if (!placed) SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  SetPacing(c.vsync, c.frameCap);
}

std::vector<DisplayMode> Player::FullscreenModes() const {
  std::vector<DisplayMode> modes;
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
    DisplayMode d{m.w, m.h};
    if (std::find(modes.begin(), modes.end(), d) == modes.end()) modes.push_back(d);
  }
  return modes;  // SDL lists them largest first
}

// The window's focus and visibility go to the platform interface, which holds the game; the
// loop then sleeps instead of drawing the same frame again.
void Player::WindowEvent(const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      Application::SetVisible(false);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      Application::SetVisible(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Application::SetFocused(false);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      Application::SetFocused(true);
      break;
    default:
      return;
  }
  bool s = !Application::focused() || !Application::visible();
  if (s == suspended_) return;
  suspended_ = s;
  suspendedFrameShown_ = false;
  if (s) {
    feed_.ReleaseAll();
    pointer_.Cancel();
  } else {
    clock_.Resume(Now());
  }
}

// Arrows (and WASD), Enter / Space, Escape / Backspace; the d-pad, the left stick, A and B.
std::optional<NavKey> Player::NavKeyOf(const SDL_Event& e) {
  if (e.type == SDL_KEYDOWN) {
    switch (e.key.keysym.sym) {
      case SDLK_UP:
      case SDLK_w:
        return NavKey::Up;
      case SDLK_DOWN:
      case SDLK_s:
        return NavKey::Down;
      case SDLK_LEFT:
      case SDLK_a:
        return NavKey::Left;
      case SDLK_RIGHT:
      case SDLK_d:
        return NavKey::Right;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
      case SDLK_SPACE:
        // Holding the key must not confirm again and again, whereas the direction keys above let
        // auto-repeat through so a held arrow keeps moving.
        if (e.key.repeat) return std::nullopt;
        return NavKey::Submit;
      case SDLK_ESCAPE:
      case SDLK_BACKSPACE:
        if (e.key.repeat) return std::nullopt;
        return NavKey::Cancel;
      default:
        return std::nullopt;
    }
  }
  if (e.type == SDL_CONTROLLERBUTTONDOWN) {
    switch (e.cbutton.button) {
      case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return NavKey::Up;
      case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return NavKey::Down;
      case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return NavKey::Left;
      case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return NavKey::Right;
      case SDL_CONTROLLER_BUTTON_A:
        return NavKey::Submit;
      case SDL_CONTROLLER_BUTTON_B:
        return NavKey::Cancel;
      default:
        return std::nullopt;
    }
  }
  if (e.type == SDL_CONTROLLERAXISMOTION &&
      (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
    // One step each time the stick is pushed past half way, like a d-pad press.
    int& held = stickHeld_[e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1];
    // The range runs to about 32767, so 16000 is close to half way.
    int now = e.caxis.value > 16000 ? 1 : e.caxis.value < -16000 ? -1 : 0;
    // Readings of 9000, 20000, 25000, 3000, 20000 step twice, at each 20000; the return through
    // 3000 re-arms it. A direct flip from right to left also counts.
    bool step = now != 0 && now != held;
    held = now;
    if (!step) return std::nullopt;
    if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) return now > 0 ? NavKey::Right : NavKey::Left;
    return now > 0 ? NavKey::Down : NavKey::Up;  // SDL's stick y grows downwards
  }
  return std::nullopt;
}

void Player::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      return;
    case SDL_WINDOWEVENT:
      WindowEvent(e.window);
      return;
    case SDL_KEYDOWN:
      if (!e.key.repeat) {
        SDL_Keycode k = e.key.keysym.sym;
        bool altEnter = (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
        if (k == SDLK_F11 || altEnter) {
          SetFullscreen(!fullscreen_, Display::current().mode);
          return;
        }
        if (k == SDLK_F3) {
          showStats_ = !showStats_;
          return;
        }
      }
      break;
    default:
      break;
  }
  if (suspended_) return;
  if (const auto& hook = InputHook()) {
    const bool press = (e.type == SDL_KEYDOWN && !e.key.repeat) || e.type == SDL_MOUSEBUTTONDOWN ||
                       e.type == SDL_FINGERDOWN || e.type == SDL_CONTROLLERBUTTONDOWN;
    const bool move = e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEWHEEL ||
                      (e.type == SDL_CONTROLLERAXISMOTION && std::abs(e.caxis.value) > 16000);
    if ((press || move) && hook(press)) return;
  }
  if (ModalOverlayActive()) {
    // Only the overlay hears the player: its keys, and the mouse or touches it reads itself.
    if (!modalHeld_) {
      modalHeld_ = true;
      feed_.ReleaseAll();
      pointer_.Cancel();
    }
    if (auto nav = NavKeyOf(e)) {
      if (auto& key = modalOverlay().key) key(*nav);
      return;
    }
    bool pointing = e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN ||
                    e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERDOWN ||
                    e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION;
    if (pointing) feed_.OnEvent(e, MouseScale(), DrawableSize());
    return;
  }
  modalHeld_ = false;
  // Menus take navigation keys first; with no menu screen up they drive the game as before.
  if (auto nav = NavKeyOf(e)) {
    bool used = UiFocus::Get().Key(EventLayout(), *nav);
    eventLayout_.reset();
    if (used) {
      // Menus walked with keys or a pad: play starts without the on-screen pedals.
      Input::SetPointerInUse(false);
      return;
    }
  }
  const Vec2 size = DrawableSize();
  feed_.OnEvent(e, MouseScale(), size);
  // Canvases get the left button (and the first touch, which SDL reports as the mouse).
  if (e.type == SDL_MOUSEMOTION) {
    pointer_.Move(EventLayout(), Input::mousePosition());
    if (pointer_.hovered()) UiFocus::Get().Hover(EventLayout(), pointer_.hovered());
  } else if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) &&
             e.button.button == SDL_BUTTON_LEFT) {
    if (e.type == SDL_MOUSEBUTTONDOWN) {
      pointer_.Down(EventLayout(), Input::mousePosition());
    } else {
      pointer_.Up(EventLayout(), Input::mousePosition());
    }
    // A press may have changed the canvases.
    eventLayout_.reset();
  }
}

// Reallocates when the size or sample count changes and otherwise returns at once; 0 samples means
// no multisampled set.
void Player::EnsureTargets(int w, int h, int samples) {
  if (w == targetW_ && h == targetH_ && samples == targetSamples_) return;
  targetW_ = w, targetH_ = h, targetSamples_ = samples;
  // The names are made once; later resizes give the same objects new storage.
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenTextures(1, &sceneColor_);
    glGenRenderbuffers(1, &sceneDepth_);
  }
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  if (samples > 0) {
    if (!msaaFbo_) {
      glGenFramebuffers(1, &msaaFbo_);
      glGenRenderbuffers(1, &msaaColor_);
      glGenRenderbuffers(1, &msaaDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      LogWarning("player: multisampling is not available; drawing without anti-aliasing");
      // Both zeros matter: targetSamples_ sends this frame to the plain target, and maxSamples_
      // keeps later frames from asking again.
      maxSamples_ = 0;
      targetSamples_ = 0;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The 3D view first, then the canvases and overlays on top at full resolution.
void Player::RenderFrame() {
  const Vec2 size = DrawableSize();
  const int dw = std::max(1, int(size.x)), dh = std::max(1, int(size.y));
  if (Screen::width != dw || Screen::height != dh) Screen::Set(dw, dh);
  DrawCounter::calls = 0;
  DrawScene(dw, dh);
  DrawCanvases(size, dw, dh);
  lastDrawCalls_ = DrawCounter::calls;
}

// The 3D view renders at a fraction of the window and with multisampling, as the quality asks,
// and ends up in the window's framebuffer.
void Player::DrawScene(int dw, int dh) {
  const QualityLevel& q = QualitySettings::current();
  const float rs = Clamp(q.resolutionScale * renderScale_.scale(), 0.25f, 1.0f);
  const int sw = std::max(1, int(std::lround(float(dw) * rs)));
  const int sh = std::max(1, int(std::lround(float(dh) * rs)));
  // Multisampling on a GPU; a software renderer smooths edges in the post pass instead, since
  // it pays for every sample on the CPU.
  const bool antiAlias = q.antiAliasing > 0;
  const int samples = antiAlias && !smoothInPost_ ? std::min(q.antiAliasing, maxSamples_) : 0;
  if (sw == dw && sh == dh && !antiAlias) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    scene_.Render(dw, dh);
  } else {
    EnsureTargets(sw, sh, samples > 1 ? samples : 0);
    const bool msaa = targetSamples_ > 1;
    glBindFramebuffer(GL_FRAMEBUFFER, msaa ? msaaFbo_ : sceneFbo_);
    scene_.Render(sw, sh);
    if (msaa) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo_);
      glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (antiAlias && !msaa) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      post_.Draw(sceneColor_, sw, sh, dw, dh, true);
    } else {
      // Scaling alone is a blit: much cheaper than a shader pass on a software renderer.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, sw, sh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT,
                        sw == dw && sh == dh ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
}

void Player::DrawCanvases(Vec2 size, int dw, int dh) {
  UiLayout layout(size);
  ui_.Begin(dw, dh);
  DrawTextLabels(ui_, dw, dh);
  ui_.Canvases(layout, pointer_, Now());
  // Overlays say again each frame what they hold, so a control that went away lets go.
  feed_.ClearOverlay();
  if (const OverlayDrawer& d = overlayDrawer()) {
    FrameCanvas canvas(ui_, feed_, layout, size);
    d(canvas);
  }
  if (showStats_) DrawStats(dw, dh);
  DrawSavingNotice(dw, dh);
  ui_.End();
}

void Player::DrawStats(int w, int h) {
  char text[200];
  double last = recentMs_.empty() ? 0 : recentMs_.back();
  double median = Percentile(recentMs_, 0.5), p99 = Percentile(recentMs_, 0.99);
  const QualityLevel& q = QualitySettings::current();
  std::snprintf(text, sizeof text,
                "%.1f ms  (median %.1f, p99 %.1f)  %.0f fps  %d draws  %s  view %.0f %%", last,
                median, p99, median > 0 ? 1000.0 / median : 0.0, lastDrawCalls_, q.name.c_str(),
                renderScale_.scale() * 100.0);
  float px = std::max(12.0f, 16.0f * UiLayout::CanvasScale({1280, 720}, {float(w), float(h)}));
  Vec2 m = ui_.Measure(text, px);
  UiRect box{6, float(h) - m.y - 14, m.x + 16, m.y + 8};
  ui_.Rect(box, {0, 0, 0, 0.6f});
  ui_.Label({box.x + 8, box.y + 4, m.x + 2, m.y}, text, px, "left", {1, 1, 0.6f, 1});
}

// A small line at the bottom centre (clear of the HUD's corners) while progress is not reaching the
// disk; it goes as soon as a write succeeds again.
void Player::DrawSavingNotice(int w, int h) {
  const char* text = SavingNotice(Store::Get().saving());
  // An empty text means there is nothing to report.
  if (!*text) return;
  float px = std::max(11.0f, 14.0f * UiLayout::CanvasScale({1280, 720}, {float(w), float(h)}));
  Vec2 m = ui_.Measure(text, px);
  float pad = px * 0.5f;
  UiRect box{(float(w) - m.x) * 0.5f - pad, 8, m.x + 2 * pad, m.y + pad};
  ui_.Rect(box, {0, 0, 0, 0.55f});
  ui_.Label({box.x + pad, box.y + pad * 0.5f, m.x + 2, m.y}, text, px, "left",
            {1, 0.85f, 0.55f, 0.95f});
}

// True at most once per run, since Present sets shotTaken_ before it writes.
bool Player::ScreenshotDue() const {
  if (o_.screenshotPath.empty() || shotTaken_) return false;
  // A paused game (time scale 0) never reaches the time; real seconds stand in then.
  return Time::time >= o_.screenshotAt ||
         (Time::timeScale <= 0 && Time::unscaledTime >= o_.screenshotAt);
}

// One frame of the loop; false once the player quits.
bool Player::Frame() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  eventLayout_.reset();
  if (quit_) return false;
  if (suspended_) {
    // Nothing advances in the background: one held frame shows what losing focus opened (a
    // window still on screen), then the loop waits for the next window event. (A browser stops
    // calling in the background by itself, and a page must never block.)
    if (!suspendedFrameShown_ && Application::visible()) {
      rendered_ = false;
      Engine::Get().Tick(0);
      if (!rendered_) RenderFrame();
      Present();
      suspendedFrameShown_ = true;
    }
    if (!PlatformPacesFrames()) SDL_WaitEventTimeout(nullptr, 250);
    return true;
  }
  const double frameStart = Now();
  feed_.Update();
  float dt = clock_.Next(frameStart);
  if (o_.fixedStep > 0) dt = o_.fixedStep;
  rendered_ = false;
  Engine::Get().Tick(dt);
  // Another hook owner may have replaced ours; the frame is still drawn.
  if (!rendered_) RenderFrame();
  Present();
  if (pace_) {
    // Some drivers (and virtual displays) ignore the swap interval; hold the display's pace so
    // the game does not spin the CPU. With working vsync the swap already waited that long.
    // A frame cap holds its own, longer pace the same way.
    double left = frameInterval_ - 0.002 - (Now() - frameStart);
    if (left > 0) SDL_Delay(Uint32(left * 1000));
  }
  const double frameEnd = Now();
  ++frames_;
  double ms = (frameEnd - frameStart) * 1000.0;
  // Measured frames, screenshots and fixed-step tests keep the quality asked for.
  if (o_.benchFrames <= 0 && o_.screenshotPath.empty() && o_.fixedStep <= 0)
    // A capped frame waits out its interval: the budget is that interval, never under 60 a
    // second's (the view is not made coarser to run faster than that).
    renderScale_.Update(ms, std::max(1000.0 / 60.0, pace_ ? frameInterval_ * 1000.0 : 0.0));
  recentMs_.push_back(ms);
  if (recentMs_.size() > 120) recentMs_.erase(recentMs_.begin());
  if (firstFrameMs_ < 0) {
    double age = ProcessAgeSeconds();
    firstFrameMs_ = age >= 0 ? age * 1000.0 : (frameEnd - started_) * 1000.0;
  }
  if (o_.benchFrames > 0) {
    frameMs_.push_back(ms);
    drawCalls_.push_back(lastDrawCalls_);
    if (frames_ >= o_.benchFrames) quit_ = true;
  }
  if (Requests().quit) {
    quit_ = true;
    exitCode_ = Requests().exitCode;
  }
  if (Application::quitRequested()) {
    if (PlatformCanQuit()) {
      quit_ = true;
      exitCode_ = Application::exitCode();
    } else {
      // A page cannot close itself: the game starts over from its first scene.
      Application::Reset();
      SceneManager::LoadScene(0);
    }
  }
  if (o_.maxFrames > 0 && frames_ >= o_.maxFrames) quit_ = true;
  return !quit_;
}

int Player::Run() {
  clock_.Resume(Now());
  started_ = Now();
  RunFrames([this] { return Frame(); });
  if (o_.benchFrames > 0) {
    std::vector<double> calls(drawCalls_.begin(), drawCalls_.end());
    Vec2 size = DrawableSize();
    std::printf("frames: %d count\n", frames_);
    std::printf("resolution: %dx%d pixels\n", int(size.x), int(size.y));
    std::printf("quality: %d level\n", QualitySettings::GetQualityLevel());
    std::printf("frame_median: %.2f ms\n", Percentile(frameMs_, 0.5));
    std::printf("frame_p99: %.2f ms\n", Percentile(frameMs_, 0.99));
    std::printf("draw_calls: %.0f count\n", Percentile(calls, 0.5));
    std::printf("first_frame: %.0f ms\n", firstFrameMs_);
    std::fflush(stdout);
  }
  if (!o_.screenshotPath.empty() && !shotTaken_) {
    LogError("player: closed before game time " + std::to_string(o_.screenshotAt) +
             " s; no screenshot written to " + o_.screenshotPath);
    if (exitCode_ == 0) exitCode_ = 1;
  }
  return exitCode_;
}

bool Player::ShowTickedFrame() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) quit_ = true;
    // A script owns its run: the window system's own focus changes (another window opening on
    // the same display) leave it alone; only the script's focus command reaches the game.
    if (e.type == SDL_WINDOWEVENT && e.window.data1 == kScriptedWindowEvent) WindowEvent(e.window);
    if (auto nav = NavKeyOf(e)) {
      UiFocus::Get().Key(UiLayout(DrawableSize()), *nav);
      Input::SetPointerInUse(false);
    }
    // The mouse reaches the canvases as in play; the script owns the driving input.
    if (e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
      const Vec2 scale = MouseScale(), size = DrawableSize();
      const bool motion = e.type == SDL_MOUSEMOTION;
      const float x = float(motion ? e.motion.x : e.button.x);
      const float y = float(motion ? e.motion.y : e.button.y);
      const Vec2 p{x * scale.x, size.y - 1 - y * scale.y};
      UiLayout layout(size);
      if (motion) {
        pointer_.Move(layout, p);
        if (pointer_.hovered()) UiFocus::Get().Hover(layout, pointer_.hovered());
      } else if (e.button.button == SDL_BUTTON_LEFT) {
        if (e.type == SDL_MOUSEBUTTONDOWN) Input::SetPointerInUse(true);
        if (e.type == SDL_MOUSEBUTTONDOWN)
          pointer_.Down(layout, p);
        else
          pointer_.Up(layout, p);
      }
    }
  }
  if (!rendered_) RenderFrame();
  rendered_ = false;
  Present();
  // The script waits while a requested screenshot waits for a dialog to settle; the game does
  // not advance meanwhile.
  while (!Requests().screenshot.empty() && !quit_) {
    RenderFrame();
    Present();
  }
  return !quit_;
}

void Player::Present() {
  const Vec2 size = DrawableSize();
  auto write = [&](const std::string& path) {
    std::string error;
    if (!SavePng(path, ReadBackBuffer(int(size.x), int(size.y)), error)) {
      LogError("player: cannot write the screenshot " + path + ": " + error);
      return false;
    }
    LogInfo("player: screenshot written to " + path);
    return true;
  };
  // A dialog still fading in is photographed once it has settled (a few frames of real time).
  const bool settle = ui_.animating() && shotWaitFrames_ < 120;
  if (settle && (!Requests().screenshot.empty() || ScreenshotDue())) ++shotWaitFrames_;
  if (!Requests().screenshot.empty() && !settle) {
    write(Requests().screenshot);
    Requests().screenshot.clear();
    shotWaitFrames_ = 0;
  }
  if (ScreenshotDue() && !settle) {
    shotTaken_ = true;
    if (!write(o_.screenshotPath)) exitCode_ = 1;
    quit_ = true;
  }
  SDL_GL_SwapWindow(window_);
  feed_.EndFrame();
}

}  // namespace

int RunPlayer(const PlayerOptions& options) {
  auto p = std::make_unique<Player>(options);
  int code = 1;
  if (p->Open()) {
    // On a page the frames go on after this call has unwound (RunFrames does not return there),
    // so the player lives as long as the page, off this stack.
    if (!PlatformCanQuit()) return p.release()->Run();
    code = p->Run();
  }
  p->Close();
  return code;
}

// Keeps Player, which is private to this source, out of the header.
struct ScriptWindow::Impl {
  explicit Impl(const PlayerOptions& o) : player(o) {}
  Player player;
};

std::unique_ptr<ScriptWindow> ScriptWindow::Open(const PlayerOptions& options) {
  auto w = std::unique_ptr<ScriptWindow>(new ScriptWindow());
  w->impl_ = std::make_unique<Impl>(options);
  if (!w->impl_->player.Open()) {
    // The destructor runs Close again as `w` goes away, so Close must tolerate a second call.
    w->impl_->player.Close();
    return nullptr;
  }
  return w;
}

bool ScriptWindow::ShowFrame() {
  return impl_->player.ShowTickedFrame();
}

void ScriptWindow::PushKey(const std::string& name) {
  static const std::pair<const char*, SDL_GameControllerButton> kPad[] = {
      {"pad-a", SDL_CONTROLLER_BUTTON_A},
      {"pad-b", SDL_CONTROLLER_BUTTON_B},
      {"pad-up", SDL_CONTROLLER_BUTTON_DPAD_UP},
      {"pad-down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
      {"pad-left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
      {"pad-right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
  };
  for (auto& b : kPad) {
    if (name != b.first) continue;
    for (Uint32 type : {Uint32(SDL_CONTROLLERBUTTONDOWN), Uint32(SDL_CONTROLLERBUTTONUP)}) {
      SDL_Event e{};
      e.type = type;
      e.cbutton.button = Uint8(b.second);
      e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      SDL_PushEvent(&e);
    }
  }
  static const std::pair<const char*, SDL_Keycode> kKeys[] = {
      {"up", SDLK_UP},       {"down", SDLK_DOWN},    {"left", SDLK_LEFT},
      {"right", SDLK_RIGHT}, {"enter", SDLK_RETURN}, {"escape", SDLK_ESCAPE},
  };
  for (auto& k : kKeys) {
    if (name != k.first) continue;
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
      SDL_Event e{};
      e.type = type;
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.sym = k.second;
      e.key.keysym.scancode = SDL_GetScancodeFromKey(k.second);
      SDL_PushEvent(&e);
    }
  }
}

void ScriptWindow::PushClick(Vec2 at) {
  SDL_Window* win = SDL_GL_GetCurrentWindow();
  int ww = 0, wh = 0, dw = 0, dh = 0;
  if (win) {
    SDL_GetWindowSize(win, &ww, &wh);
    SDL_GL_GetDrawableSize(win, &dw, &dh);
  }
  const float sx = dw > 0 ? float(ww) / float(dw) : 1, sy = dh > 0 ? float(wh) / float(dh) : 1;
  const int x = int(at.x * sx), y = int((float(dh) - 1 - at.y) * sy);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.windowID = win ? SDL_GetWindowID(win) : 0;
  m.motion.x = x;
  m.motion.y = y;
  SDL_PushEvent(&m);
  for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
    SDL_Event b{};
    b.type = type;
    b.button.windowID = m.motion.windowID;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    b.button.clicks = 1;
    b.button.x = x;
    b.button.y = y;
    SDL_PushEvent(&b);
  }
}

void ScriptWindow::PushFocus(bool focused) {
  SDL_Window* win = SDL_GL_GetCurrentWindow();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = win ? SDL_GetWindowID(win) : 0;
  e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  e.window.data1 = kScriptedWindowEvent;
  SDL_PushEvent(&e);
}

ScriptWindow::~ScriptWindow() {
  if (impl_) impl_->player.Close();
}

bool DisplayAvailable() {
  if (!DisplayNamed()) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const bool seen = !UnseenVideoDriver() || ReachNamedDisplay();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return seen;
}

}  // namespace engine::render
