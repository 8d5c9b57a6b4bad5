// The desktop player under Xvfb: what a screenshot shows and what a click does.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/render/frame_clock.h"
#include "engine/render/overlay.h"
#include "engine/render/player.h"
#include "engine/render/sky.h"
#include "engine/render_data/render_data.h"
#include "engine/time.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/widgets.h"
#include "tests/render/png_image.h"

namespace engine {

// Counts clicks bound to it and closes the player after the first.
class ClickProbe : public Component {
 public:
  // Static, so a test can read both results once the player has closed. They outlive each scene,
  // which is why PlayerTest::SetUp puts them back to 0 and -1.
  static inline int clicks = 0;
  static inline float lastValue = -1;
  void Clicked() {
    ++clicks;
    // Ending the run here freezes Time::frameCount at the frame the click arrived on, which
    // ClickTest compares with 4.
    render::RequestQuit(0);
  }
  void ValueChanged(float v) { lastValue = v; }
};
// The strings registered here are the ones the tests put in onClick and onValueChanged; rename one
// and its binding no longer matches.
HAULER_COMPONENT(ClickProbe) {
  t.Op("Clicked", &ClickProbe::Clicked).Op("ValueChanged", &ClickProbe::ValueChanged);
}

// Puts its object at `to` once game time passes `at`.
class MoveAt : public Component {
 public:
  Vec3 to;
  // Game seconds; a negative value means the move is done or switched off. Left at 0, the object
  // moves on the first Update.
  float at = 0;
  void Update() override {
    if (at >= 0 && Time::time >= at) {
      transform().SetLocalPosition(to);
      // Disarms the move, so the object is placed once and later changes to its position are left
      // alone.
      at = -1;
    }
  }
};
HAULER_COMPONENT(MoveAt) {}

// Pushes a list of mouse events (window coordinates) on a given frame.
class MouseScript : public Component {
 public:
  struct Step {
    Uint32 type;
    Vec2 at;  // window pixels, origin bottom left (as the UI layout reports)
  };
  int frame = 3;
  std::vector<Step> steps;
  void Update() override {
    // An exact match rather than >=, so the list is pushed once and not again on each later frame.
    if (Time::frameCount != frame) return;
    int w = 0, h = 0;
    SDL_Window* win = SDL_GL_GetCurrentWindow();
    SDL_GetWindowSize(win, &w, &h);
    // The whole list goes into SDL's queue within one frame and is read back in the order given,
    // so a press must stand before its release.
    for (const Step& s : steps) {
      SDL_Event e{};
      e.type = s.type;
      // SDL counts y down from the top, the layout up from the bottom. In a window 360 high, y 40
      // becomes 360 - 1 - 40 = 319.
      int x = int(s.at.x), y = h - 1 - int(s.at.y);
      // SDL_Event is a union: motion and button share storage, so just the member that matches the
      // type may be filled in.
      if (s.type == SDL_MOUSEMOTION) {
        e.motion.windowID = SDL_GetWindowID(win);
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = 0;
      } else {
        e.button.windowID = SDL_GetWindowID(win);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = s.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
      }
      SDL_PushEvent(&e);
    }
  }
};
HAULER_COMPONENT(MouseScript) {}

// Takes the window's focus away on a frame and gives it back from a timer thread a moment later,
// noting the frame count and paused mixer channels at that moment.
class FocusScript : public Component {
 public:
  // Atomic because the SDL timer callback below runs on another thread while the player's loop is
  // still using these.
  static inline std::atomic<int> frame{0};
  static inline std::atomic<int> frameWhenRestored{-1};
  static inline std::atomic<int> pausedWhenRestored{-1};
  int loseAt = 3;
  void Update() override {
    // Copied on each update so that the timer thread reads this atomic instead of the plain
    // Time::frameCount.
    frame = Time::frameCount;
    if (Time::frameCount != loseAt) return;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&e);
    // The timer counts real milliseconds, so it fires even while the player holds its frames. The
    // window's id travels through the void* parameter: a callback for a C function pointer cannot
    // capture, and the current GL window belongs to the calling thread.
    SDL_AddTimer(
        300,
        [](Uint32, void* id) -> Uint32 {
          // Both values are noted before the focus event is pushed; afterwards the loop could
          // already be running again and the numbers would show the resumed game.
          frameWhenRestored = frame.load();
          // Channel -1 asks SDL_mixer for the number of paused channels over the whole mixer.
          pausedWhenRestored = Mix_Paused(-1);
          SDL_Event back{};
          back.type = SDL_WINDOWEVENT;
          back.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
          back.window.windowID = Uint32(reinterpret_cast<uintptr_t>(id));
          SDL_PushEvent(&back);
          // Returning 0 stops the timer, so focus comes back once.
          return 0;
        },
        reinterpret_cast<void*>(uintptr_t(e.window.windowID)));
  }
};
HAULER_COMPONENT(FocusScript) {}

namespace {

// The window size of most runs here, and also the size the tests give UiLayout to work out where
// things appear. The two must agree, or clicks and pixel checks land in the wrong place.
constexpr int kW = 640, kH = 360;

using render_testing::Image8;
using render_testing::LoadPng;

std::shared_ptr<Material> Mat(Color c, std::string shader = "lit") {
  auto m = std::make_shared<Material>();
  m->color = c;
  m->shader = std::move(shader);
  return m;
}

// Each test builds a scene in the global engine, runs the real player over it with Shot or
// RunFrames, then checks pixels or state left behind. Since that state is global, SetUp and
// TearDown both reset it.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip leaves SetUp here, but TearDown still runs, with dir_ empty; its remove_all takes an
    // error_code and so does not throw.
    if (!render::DisplayAvailable()) GTEST_SKIP() << "no display";
    engine::ResetAll();
    ClickProbe::clicks = 0;
    ClickProbe::lastValue = -1;
    // A fixed starting level, since the pixel checks depend on it and one test changes it.
    QualitySettings::SetQualityLevel(6);
    // The process id keeps test processes running side by side out of each other's pictures.
    dir_ = std::filesystem::temp_directory_path() / ("hauler-render-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    engine::ResetAll();
    std::error_code ec;
    // Setting HAULER_KEEP_SHOTS to anything leaves the pictures on disk to look at after a
    // failure.
    if (!std::getenv("HAULER_KEEP_SHOTS")) std::filesystem::remove_all(dir_, ec);
  }

  // Ground, a red box, a camera with a sky, a light and a canvas with one yellow text.
  GameObject* BuildScene() {
    // Kept in the fixture because the screenshot test works out its expected sky colours from this
    // same material.
    sky_ = std::make_shared<Material>();
    sky_->shader = "sky";
    sky_->skyTop = {0.15f, 0.35f, 0.85f, 1};
    sky_->skyHorizon = {0.75f, 0.85f, 0.95f, 1};

    auto* cam = Engine::Get().CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform.SetLocalPosition({0, 2, -8});
    // The screenshot test repeats this 5 degree tilt when it rebuilds the view rays, so the two
    // must change together.
    cam->transform.SetLocalEulerAngles({5, 0, 0});
    cam->AddComponent<Camera>();
    cam->AddComponent<Skybox>()->material = sky_;

    auto* sun = Engine::Get().CreateObject("Sun");
    sun->transform.SetLocalEulerAngles({35, 60, 0});
    sun->AddComponent<Light>();

    auto* ground = Engine::Get().CreateObject("Ground");
    auto* gr = ground->AddComponent<MeshRenderer>();
    gr->mesh = "plane";
    gr->size = {200, 1, 200};
    gr->material = Mat({0.2f, 0.3f, 0.2f, 1});

    auto* box = Engine::Get().CreateObject("Box");
    // Half the box's height of 1.5, so it stands on the ground at y 0.
    box->transform.SetLocalPosition({0, 0.75f, 0});
    box->transform.SetLocalEulerAngles({0, 30, 0});
    auto* br = box->AddComponent<MeshRenderer>();
    br->size = {1.5f, 1.5f, 1.5f};
    br->material = Mat({0.9f, 0.1f, 0.1f, 1});

    auto* canvas = Engine::Get().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto* label = Engine::Get().CreateObject("Clock", canvas);
    auto* rt = label->AddComponent<RectTransform>();
    // Both anchors at the same point pin the label to the canvas's bottom centre; with the pivot
    // there too, it starts 40 units up and grows upwards by 90.
    rt->anchorMin = rt->anchorMax = {0.5f, 0};
    rt->pivot = {0.5f, 0};
    rt->anchoredPosition = {0, 40};
    rt->sizeDelta = {400, 90};
    auto* text = label->AddComponent<Text>();
    text->text = "12:34";
    text->fontSize = 72;
    text->color = {1, 1, 0, 1};
    return label;
  }

  std::string Shot(const std::string& name, float at = 0.1f, int width = kW, int height = kH) {
    std::string path = (dir_ / name).string();
    render::PlayerOptions o;
    o.width = width;
    o.height = height;
    o.vsync = false;
    // Each frame advances the game by the same amount however fast the machine draws, so a shot at
    // 0.1 s comes after about 6 frames everywhere.
    o.fixedStep = 1 / 60.0f;
    o.screenshotPath = path;
    o.screenshotAt = at;
    // A cap in case the screenshot never comes: 600 steps of 1/60 s are 10 s, far beyond the
    // latest time a test asks for, 1.2 s.
    o.maxFrames = 600;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. After a
    // failed run the caller may get an image with w == 0, so callers check the size before
    // indexing.
    EXPECT_EQ(render::RunPlayer(o), 0);
    return path;
  }

  int RunFrames(int frames) {
    render::PlayerOptions o;
    o.width = kW;
    o.height = kH;
    o.vsync = false;
    o.fixedStep = 1 / 60.0f;
    o.maxFrames = frames;
    return render::RunPlayer(o);
  }

  std::filesystem::path dir_;
  std::shared_ptr<Material> sky_;
};

TEST_F(PlayerTest, ScreenshotShowsSceneSkyAndText) {
  GameObject* label = BuildScene();
  Image8 img = LoadPng(Shot("scene.png"));
  // Must stop the test on a mismatch: the loops below index pixels by these sizes.
  ASSERT_EQ(img.w, kW);
  ASSERT_EQ(img.h, kH);

  // Not blank: the luminance spreads well beyond noise.
  double sum = 0, sum2 = 0;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      const uint8_t* p = img.at(x, y);
      double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
      sum += l;
      sum2 += l * l;
    }
  double n = double(img.w) * img.h;
  // The root of the mean square less the squared mean. One flat colour gives 0; half black and
  // half white gives sqrt(32512.5 - 127.5 * 127.5) = 127.5.
  double stddev = std::sqrt(sum2 / n - (sum / n) * (sum / n));
  EXPECT_GT(stddev, 20);

  // The top rows are the sky gradient the camera looks through (5 degrees down, 60 fov).
  Quat q = FromEuler({5, 0, 0});
  Vec3 r = q * Vec3::right(), u = q * Vec3::up(), f = q * Vec3::forward();
  // Half the 60 degree vertical view is 30 degrees, so tanY is 0.577 and tanX, widened by 640/360,
  // is 1.026.
  float tanY = std::tan(30 * kDeg2Rad), tanX = tanY * float(kW) / float(kH);
  int worst = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < img.w; x += 7) {
      // Pixel centres mapped to -1..1, with y turned over because rows run downwards: row 0 gives
      // ny = 1 - 0.5 / 360 * 2 = 0.997.
      float nx = (x + 0.5f) / kW * 2 - 1, ny = 1 - (y + 0.5f) / kH * 2;
      Vec3 d = Normalized(f + r * (nx * tanX) + u * (ny * tanY));
      Color want = render::SkyColor(*sky_, d.y);
      const uint8_t* p = img.at(x, y);
      // Keeps the largest error of any channel, so a single wrong pixel among those sampled fails
      // the check, where an average would hide it.
      worst = std::max({worst, std::abs(p[0] - int(want.r * 255)),
                        std::abs(p[1] - int(want.g * 255)), std::abs(p[2] - int(want.b * 255))});
    }
  EXPECT_LE(worst, 6) << "top rows differ from the sky gradient";

  // The box is there, lit: red pixels in the middle of the picture.
  int red = 0;
  // The middle half each way, 320 by 180 pixels; the 400 red ones asked for below are under 1% of
  // it.
  for (int y = kH / 4; y < kH * 3 / 4; ++y)
    for (int x = kW / 4; x < kW * 3 / 4; ++x) {
      const uint8_t* p = img.at(x, y);
      red += p[0] > 90 && p[1] < 50 && p[2] < 50;
    }
  EXPECT_GT(red, 400);

  // The clock text region holds yellow glyph pixels (nothing else in the scene is yellow).
  UiLayout layout({float(kW), float(kH)});
  auto rect = layout.RectOf(label);
  ASSERT_TRUE(rect);
  int yellow = 0;
  for (int y = int(rect->y); y < int(rect->y + rect->h); ++y)
    for (int x = int(rect->x); x < int(rect->x + rect->w); ++x) {
      const uint8_t* p = img.at(x, kH - 1 - y);
      yellow += p[0] > 200 && p[1] > 200 && p[2] < 80;
    }
  EXPECT_GT(yellow, 300);
}

TEST_F(PlayerTest, QualityLevelsChangeThePicture) {
  BuildScene();
  QualitySettings::SetQualityLevel(0);
  Image8 low = LoadPng(Shot("low.png"));
  QualitySettings::SetQualityLevel(6);
  Image8 high = LoadPng(Shot("high.png"));
  ASSERT_EQ(low.rgb.size(), high.rgb.size());
  int differ = 0;
  // The sum is compared with 30 before it is added, so each pixel counts as 0 or 1. The bytes are
  // promoted to int, so the differences can go negative without wrapping.
  for (size_t i = 0; i < low.rgb.size(); i += 3)
    differ += std::abs(low.rgb[i] - high.rgb[i]) + std::abs(low.rgb[i + 1] - high.rgb[i + 1]) > 30;
  // Shadows, resolution and smoothing: a visible share of the picture changes.
  EXPECT_GT(differ, kW * kH / 100);
  // The box's shadow falls on the ground to its right, at the high level only.
  auto luma = [](const Image8& img) {
    double sum = 0;
    int n = 0;
    // These 12 rows of 30 pixels are where the shadow falls for BuildScene's camera, sun and box.
    // Move any of those and the patch must be found again.
    for (int y = 218; y < 230; ++y)
      for (int x = 365; x < 395; ++x, ++n) {
        const uint8_t* p = img.at(x, y);
        sum += 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
      }
    return sum / n;
  };
  EXPECT_LT(luma(high), luma(low) - 15);
}

// Still casters' shadows are drawn once and kept while nothing moves; a caster that moves after
// that shows its shadow where it went and none where it was, as a renderer that starts there does.
TEST_F(PlayerTest, AStillCasterThatMovesTakesItsShadowAlong) {
  BuildScene();
  GameObject* box = Engine::Get().Find("/Box");
  ASSERT_TRUE(box);
  const Vec3 to{-2.5f, 0.75f, 1.0f};
  box->AddComponent<MoveAt>()->to = to;
  // The move comes halfway to the shot at 0.6 s, so the still shadow has been drawn for many
  // frames first, and the new one has as many to settle.
  box->GetComponent<MoveAt>()->at = 0.3f;
  Image8 moved = LoadPng(Shot("moved.png", 0.6f));
  // Clears the first scene; otherwise the second BuildScene would add its objects to those already
  // there.
  engine::ResetAll();
  BuildScene();
  Engine::Get().Find("/Box")->transform.SetLocalPosition(to);
  Image8 fresh = LoadPng(Shot("fresh.png", 0.6f));
  ASSERT_EQ(moved.rgb.size(), fresh.rgb.size());
  int differ = 0;
  for (size_t i = 0; i < moved.rgb.size(); i += 3)
    differ +=
        std::abs(moved.rgb[i] - fresh.rgb[i]) + std::abs(moved.rgb[i + 1] - fresh.rgb[i + 1]) > 24;
  // 230400 / 2000 gives 115 pixels, room for small edge differences but not for a misplaced
  // shadow.
  EXPECT_LT(differ, kW * kH / 2000) << "the moved box's old shadow or missing new one";
}

TEST_F(PlayerTest, PlayingParticleSystemsShowAndStoppedOnesDoNot) {
  BuildScene();
  auto* emitter = Engine::Get().CreateObject("Sparks");
  emitter->transform.SetLocalPosition({-2, 0.5f, -2});
  auto* ps = emitter->AddComponent<ParticleSystem>();
  // Magenta occurs nowhere else in the scene: the red box has little blue and the sky has too much
  // green to pass the count below.
  ps->startColor = {1, 0, 1, 1};
  ps->rate = 30;
  ps->startSize = 0.25f;
  auto magenta = [](const Image8& img) {
    int n = 0;
    for (size_t i = 0; i < img.rgb.size(); i += 3)
      n += img.rgb[i] > 200 && img.rgb[i + 1] < 60 && img.rgb[i + 2] > 200;
    return n;
  };
  ps->Play();
  EXPECT_GT(magenta(LoadPng(Shot("sparks.png", 0.5f))), 50);
  // Stopped, it emits no more; what was in the air fades out within a lifetime.
  ps->Stop();
  EXPECT_EQ(magenta(LoadPng(Shot("stopped.png", 1.2f))), 0);
}

TEST_F(PlayerTest, NoCameraShowsBlackWithCanvases) {
  GameObject* label = BuildScene();
  Engine::Get().Destroy(Engine::Get().Find("/Main Camera"));
  Image8 img = LoadPng(Shot("nocam.png"));
  ASSERT_EQ(img.w, kW);
  // Top left, away from the clock at the bottom; with a camera this pixel would show sky.
  const uint8_t* corner = img.at(2, 2);
  EXPECT_LT(corner[0] + corner[1] + corner[2], 10);
  (void)label;
}

// A message with leading spaces centred in a panel just wide enough for its words, at 800 x 600:
// it shows on one line, centred on its glyphs (the spaces once pushed it aside and into a wrap).
TEST_F(PlayerTest, ACentredTextIsCentredOnWhatItShows) {
  // BuildScene is left out here, so there is no camera and the message stands on black with no
  // scene behind it.
  auto* canvas = Engine::Get().CreateObject("Canvas");
  canvas->AddComponent<Canvas>()->fitInside = true;
  auto* panel = Engine::Get().CreateObject("Panel", canvas);
  auto* rt = panel->AddComponent<RectTransform>();
  rt->sizeDelta = {700, 64};
  auto* text = Engine::Get().CreateObject("Message", panel)->AddComponent<Text>();
  text->text = "      You have successfully Unlocked Trailor Truck.";
  text->fontSize = 28;
  text->color = {1, 1, 0, 1};
  const int w = 800, h = 600;
  Image8 img = LoadPng(Shot("centred.png", 0.1f, w, h));
  ASSERT_EQ(img.w, w);
  UiLayout layout({float(w), float(h)});
  auto r = layout.RectOf(panel);
  ASSERT_TRUE(r);
  // Inverted bounds: the first matching pixel sets all four, and x1 stays at -1 when nothing
  // matches, which the check below relies on.
  int x0 = w, x1 = -1, y0 = h, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = img.at(x, y);
      if (p[0] > 120 && p[1] > 120 && p[2] < 80)
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  ASSERT_GE(x1, 0) << "no text drawn";
  // The font size is in canvas units, so it needs the canvas's scale before it can be compared
  // with pixels. One line of glyphs stays under one and a half font sizes; two lines do not.
  const float scale = UiLayout::FitScale({1280, 720}, {float(w), float(h)});
  EXPECT_LT(y1 - y0, 28 * scale * 1.5f) << "the message wrapped onto a second line";
  EXPECT_NEAR((x0 + x1) * 0.5f, r->center().x, 4) << "the message is off-centre";
}

// A button on a canvas; clicks are pushed as SDL mouse events through the real event loop.
struct ClickCase {
  const char* name;
  bool interactable;
  bool blockedByPanel;
  bool releaseOutside;
  // The number of clicks the probe should have counted by the end of the run.
  int clicks;
};

class ClickTest : public PlayerTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, MouseClickRunsBindingOnlyWhenItShould) {
  const ClickCase& c = GetParam();
  auto* probe = Engine::Get().CreateObject("Probe");
  probe->AddComponent<ClickProbe>();
  auto* canvas = Engine::Get().CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto* buttonObj = Engine::Get().CreateObject("Play", canvas);
  auto* rt = buttonObj->AddComponent<RectTransform>();
  rt->sizeDelta = {240, 90};
  // Off the centre on purpose of the check: spanning 5 to 95 units below the middle, the button
  // would be missed by a click with y the wrong way up.
  rt->anchoredPosition = {100, -50};
  buttonObj->AddComponent<Image>()->color = {0.2f, 0.6f, 0.2f, 1};
  auto* button = buttonObj->AddComponent<Button>();
  button->interactable = c.interactable;
  button->onClick.push_back({GameObjectRef(probe), "ClickProbe", "Clicked", {}, false});
  auto* caption = Engine::Get().CreateObject("Text", buttonObj);
  caption->AddComponent<Text>()->text = "PLAY";
  if (c.blockedByPanel) {
    auto* panel = Engine::Get().CreateObject("Dialog", canvas);
    auto* prt = panel->AddComponent<RectTransform>();
    // Anchors at opposite corners with no extra size stretch the panel over the whole canvas,
    // button included.
    prt->anchorMin = {0, 0};
    prt->anchorMax = {1, 1};
    prt->sizeDelta = {0, 0};
    panel->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
  }

  // Worked out after the scene is complete, for the same window size that RunFrames opens.
  UiLayout layout({float(kW), float(kH)});
  auto rect = layout.RectOf(buttonObj);
  ASSERT_TRUE(rect);
  Vec2 centre = rect->center();
  Vec2 away{2, 2};
  auto* mouse = Engine::Get().CreateObject("Mouse")->AddComponent<MouseScript>();
  // The pointer is moved onto the button before the press. For the outside case it leaves between
  // press and release, so the press alone must not count as a click.
  mouse->steps = {{SDL_MOUSEMOTION, centre},
                  {SDL_MOUSEBUTTONDOWN, centre},
                  {SDL_MOUSEMOTION, c.releaseOutside ? away : centre},
                  {SDL_MOUSEBUTTONUP, c.releaseOutside ? away : centre}};

  // A click quits at once; otherwise the run ends after a few frames.
  EXPECT_EQ(RunFrames(12), 0);
  EXPECT_EQ(ClickProbe::clicks, c.clicks) << c.name;
  // The script pushes its events during frame 3 and the player handles them on frame 4, where the
  // probe quits. With no click, all 12 frames run.
  EXPECT_EQ(Time::frameCount, c.clicks ? 4 : 12)
      << "the click lands on the frame after it was made";
}

INSTANTIATE_TEST_SUITE_P(Cases, ClickTest,
                         ::testing::Values(ClickCase{"click", true, false, false, 1},
                                           ClickCase{"not interactable", false, false, false, 0},
                                           ClickCase{"under a dialog", true, true, false, 0},
                                           ClickCase{"released elsewhere", true, false, true, 0}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "not interactable" becomes "not_interactable".
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(PlayerTest, DraggingASliderSetsItsValue) {
  auto* probe = Engine::Get().CreateObject("Probe");
  probe->AddComponent<ClickProbe>();
  auto* canvas = Engine::Get().CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto* s = Engine::Get().CreateObject("Volume", canvas);
  s->AddComponent<RectTransform>()->sizeDelta = {400, 40};
  auto* slider = s->AddComponent<Slider>();
  slider->onValueChanged.push_back({GameObjectRef(probe), "ClickProbe", "ValueChanged", {}, false});
  UiLayout layout({float(kW), float(kH)});
  UiRect r = *layout.RectOf(s);
  // The press lands at a quarter and the drag ends at three quarters, so a slider that took just
  // the press would read 0.25 and fail.
  Vec2 a{r.x + r.w * 0.25f, r.center().y}, b{r.x + r.w * 0.75f, r.center().y};
  Vec2 beyond{r.x + r.w * 0.75f, r.y + r.h * 4};  // dragging off the bar keeps following x
  auto* mouse = Engine::Get().CreateObject("Mouse")->AddComponent<MouseScript>();
  mouse->steps = {{SDL_MOUSEMOTION, a},
                  {SDL_MOUSEBUTTONDOWN, a},
                  {SDL_MOUSEMOTION, beyond},
                  {SDL_MOUSEBUTTONUP, b}};
  EXPECT_EQ(RunFrames(6), 0);
  EXPECT_NEAR(slider->value(), 0.75f, 0.01f);
  // Checks the binding as well as the slider; lastValue starts at -1, so a callback that did not
  // run shows up here.
  EXPECT_NEAR(ClickProbe::lastValue, 0.75f, 0.01f);
}

TEST(FrameClock, ResumingSkipsTheTimeAway) {
  render::FrameClock c;
  // The first call has no earlier time to measure from, so it gives 0 rather than 10.
  EXPECT_FLOAT_EQ(c.Next(10.0), 0);
  EXPECT_NEAR(c.Next(10.016), 0.016, 1e-6);
  c.Resume(75.0);  // a minute in the background
  // Measured from the resume at 75.0; counted from the last frame at 10.016 it would be a step of
  // about 65 s.
  EXPECT_NEAR(c.Next(75.02), 0.02, 1e-6);
}

TEST_F(PlayerTest, LosingFocusHoldsFramesAndSoundUntilItComesBack) {
  // The final 0 leaves a driver already chosen in the environment in place.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  BuildScene();
  auto* music = Engine::Get().CreateObject("Music")->AddComponent<AudioSource>();
  music->clip = std::make_shared<AudioClip>();
  music->clip->samples.assign(22050, 0.1f);
  // Looping keeps the clip from running out before the focus is lost, which would leave no channel
  // to find paused.
  music->loop = true;
  // SetUp does not reset these two, so a value from an earlier run must be cleared here.
  FocusScript::frameWhenRestored = -1;
  FocusScript::pausedWhenRestored = -1;
  Engine::Get().CreateObject("Focus")->AddComponent<FocusScript>();
  // Started before the window opens, as a first scene's music is: the mixer takes it over.
  music->Play();
  EXPECT_EQ(RunFrames(10), 0);
  EXPECT_EQ(FocusScript::frameWhenRestored.load(), 3) << "no frame ran in the background";
  EXPECT_GE(FocusScript::pausedWhenRestored.load(), 1) << "the music was held";
  EXPECT_EQ(Time::frameCount, 10) << "the game went on after focus came back";
}

TEST_F(PlayerTest, ScreenshotOfAPausedGameUsesRealSeconds) {
  BuildScene();
  Time::timeScale = 0;
  // With game time frozen at 0, a shot timed in game seconds would not come due before the frame
  // cap, and no file would appear.
  std::string path = Shot("paused.png", 0.2f);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_FLOAT_EQ(Time::time, 0);
}

TEST_F(PlayerTest, UnwritableScreenshotFails) {
  BuildScene();
  // Shot() expects exit status 0, so this run, which must fail, sets its options itself.
  render::PlayerOptions o;
  o.width = kW;
  o.height = kH;
  o.vsync = false;
  o.fixedStep = 1 / 60.0f;
  // Under a regular file: no folder can be made there, whoever runs the test.
  std::ofstream(dir_ / "a-file") << "x";
  o.screenshotPath = (dir_ / "a-file" / "x.png").string();
  o.screenshotAt = 0;
  o.maxFrames = 30;
  EXPECT_EQ(render::RunPlayer(o), 1);
}

}  // namespace
}  // namespace engine
