#pragma once
// Helpers for tests that look at the real gameplay scene on screen: PNG reading, the gameplay
// scene loaded in this process with chosen store values (to know where the HUD is and what it
// shows), and what the top rows of a screenshot should hold.
#include <SDL.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene_file.h"
#include "engine/scene_manager.h"
#include "engine/store/store.h"
#include "engine/time.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/widgets.h"
#include "tests/render/png_image.h"

namespace shots {

constexpr int kW = 1280, kH = 720;

using render_testing::Image8;
using render_testing::LoadPng;

// A left click (press and release) at window pixel (x, y), pushed as real SDL events.
inline void PushClick(SDL_Window* win, int x, int y) {
  for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
    SDL_Event b{};
    b.type = type;
    b.button.windowID = win ? SDL_GetWindowID(win) : 0;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    b.button.clicks = 1;
    b.button.x = x;
    b.button.y = y;
    SDL_PushEvent(&b);
  }
}

// A key tap (press and release), pushed as real SDL events.
inline void PushKeyTap(SDL_Window* win, SDL_Keycode key) {
  for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = win ? SDL_GetWindowID(win) : 0;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
  }
}

inline double Luma(const uint8_t* p) {
  return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
}

inline double LumaStddev(const Image8& img) {
  double sum = 0, sum2 = 0;
  for (size_t i = 0; i < img.rgb.size(); i += 3) {
    double l = Luma(&img.rgb[i]);
    sum += l;
    sum2 += l * l;
  }
  double n = double(img.w) * img.h;
  return std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n)));
}

// Pixels in `r` that stand out brighter than the rectangle's own median: glyphs on a panel.
inline int BrightPixelsIn(const Image8& img, const engine::UiRect& r, double margin) {
  std::vector<double> l;
  int x0 = std::max(0, int(r.x)), x1 = std::min(img.w, int(r.x + r.w));
  int y0 = std::max(0, int(r.y)), y1 = std::min(img.h, int(r.y + r.h));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) l.push_back(Luma(img.atUi(x, y)));
  if (l.empty()) return 0;
  std::vector<double> sorted = l;
  std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
  double median = sorted[sorted.size() / 2];
  return int(std::count_if(l.begin(), l.end(), [&](double v) { return v > median + margin; }));
}

using StoreValue = std::variant<int, std::string>;
using StoreValues = std::vector<std::pair<std::string, StoreValue>>;

// The same values as `store` lines of a scenario script.
inline std::string ScriptLines(const StoreValues& values) {
  std::string s;
  for (const auto& [key, v] : values) {
    if (const int* i = std::get_if<int>(&v))
      s += "store int " + key + " " + std::to_string(*i) + "\n";
    else
      s += "store string " + key + " \"" + std::get<std::string>(v) + "\"\n";
  }
  return s;
}

// The gameplay scene in this process, on an in-memory store with `values`; the data folder
// (analytics) is a fresh temporary one.
class GameplayInProcess {
 public:
  explicit GameplayInProcess(const StoreValues& values) {
    engine::ResetAll();
    std::string pattern = (std::filesystem::temp_directory_path() / "hauler-shot-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) dataDir_ = buf.data();
    previousDataDir_ = engine::DataDir();
    engine::SetDataDir(dataDir_);
    engine::Store::OpenInMemory();
    engine::Store::Get().DeleteAll();
    for (const auto& [key, v] : values) {
      if (const int* i = std::get_if<int>(&v))
        engine::Store::Get().SetInt(key, *i);
      else
        engine::Store::Get().SetString(key, std::get<std::string>(v));
    }
    static bool assetsLoaded = false;
    if (!assetsLoaded) {
      engine::Assets::Get().LoadFolder((engine::ContentDir() / "assets").string());
      assetsLoaded = true;
    }
    loaded_ = engine::SceneManager::LoadImmediately(2);
  }
  ~GameplayInProcess() {
    engine::ResetAll();
    engine::SetDataDir(previousDataDir_);
    std::error_code ec;
    if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
  }
  GameplayInProcess(const GameplayInProcess&) = delete;
  GameplayInProcess& operator=(const GameplayInProcess&) = delete;

  bool loaded() const { return loaded_; }
  // Headless frames at 60 Hz; a paused game still moves real time on, as the player's does.
  static void Seconds(float s) {
    for (int i = 0, n = int(s * 60 + 0.5f); i < n; ++i) engine::Engine::Get().Tick(1 / 60.0f);
  }
  static engine::GameObject* Obj(const std::string& path) {
    return engine::Engine::Get().Find(path);
  }
  static std::optional<engine::UiRect> RectOf(const std::string& path) {
    engine::UiLayout layout({float(kW), float(kH)});
    engine::GameObject* o = Obj(path);
    return o ? layout.RectOf(o) : std::nullopt;
  }

 private:
  bool loaded_ = false;
  std::filesystem::path dataDir_, previousDataDir_;
};

// What the UI does to one screen pixel: either it hides the scene there (an opaque or partial
// panel, a text, a picture), or it dims it with full-window translucent overlays, applied in
// draw order as out = in * (1 - a) + colour * a.
struct UiOver {
  bool hidden = false;
  std::vector<engine::Color> overlays;
  engine::Color Apply(engine::Color c) const {
    for (const engine::Color& o : overlays)
      c = {c.r * (1 - o.a) + o.r * o.a, c.g * (1 - o.a) + o.g * o.a, c.b * (1 - o.a) + o.b * o.a,
           1};
    return c;
  }
};

inline UiOver UiOverPixel(const engine::UiLayout& layout, engine::Vec2 p) {
  UiOver over;
  for (const engine::UiNode& n : layout.nodes()) {
    if (!n.object->activeInHierarchy() || !n.screen.Contains(p)) continue;
    if (auto* t = n.object->GetComponent<engine::Text>();
        t && t->enabled() && !t->text.empty() && t->color.a > 0) {
      over.hidden = true;
    }
    auto* img = n.object->GetComponent<engine::Image>();
    if (!img || !img->enabled() || img->color.a <= 0.01f) continue;
    const engine::UiRect& r = n.screen;
    bool fullWindow = r.x <= 0 && r.y <= 0 && r.x + r.w >= float(layout.windowSize().x) &&
                      r.y + r.h >= float(layout.windowSize().y);
    if (img->sprite || !fullWindow || img->color.a > 0.98f || img->fillAmount() < 1)
      over.hidden = true;
    else
      over.overlays.push_back(img->color);
  }
  return over;
}

// Distance in 8-bit steps from `p` to the sky gradient between horizon and top (what the top
// rows of a camera looking over the horizon show), seen through `over`.
inline double SkyDistance(const uint8_t* p, const engine::Material& sky, const UiOver& over) {
  engine::Color a = over.Apply(sky.skyHorizon), b = over.Apply(sky.skyTop);
  double ab[3] = {(b.r - a.r) * 255.0, (b.g - a.g) * 255.0, (b.b - a.b) * 255.0};
  double ap[3] = {p[0] - a.r * 255.0, p[1] - a.g * 255.0, p[2] - a.b * 255.0};
  double len2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
  double t = len2 > 0 ? (ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  double d2 = 0;
  for (int i = 0; i < 3; ++i) d2 += (ap[i] - t * ab[i]) * (ap[i] - t * ab[i]);
  return std::sqrt(d2);
}

}  // namespace shots
