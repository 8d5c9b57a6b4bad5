// hauler: the desktop player, or with --headless the same game without a window.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include "app/headless.h"
#include "app/options.h"
#include "app/startup.h"
#include "engine/assets/clip_cache.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/net/http.h"
#include "engine/platform/display.h"
#include "engine/run_log.h"
#include "engine/store/store.h"
#include "engine/xdg.h"

#ifdef HAULER_HAS_DESKTOP
#include "app/attract_mode.h"
#include "app/desktop/ad_overlay.h"
#include "app/desktop/demo_caption.h"
#include "app/quality_probe.h"
#include "engine/render/overlay.h"
#include "engine/render/player.h"
#include "engine/render/player_requests.h"
#include "engine/time.h"
#include "packages/services/ad_sim.h"
#include "packages/vehicle/TouchControls.h"

namespace {
// The on-screen driving controls, as the touch-control canvas chose them (while the pointer
// drives; never over an ad).
void DrawOnScreenControls(engine::render::OverlayCanvas& c) {
  auto* tc = engine::FindObjectOfType<vehicle::TouchControls>();
  if (tc && tc->isActiveAndEnabled() && !services::AdSim::showing())
    engine::render::DrawTouchControls(
        c, {int(vehicle::TouchControls::type()), tc->wheel(), tc->stick()});
}
}  // namespace
#endif

namespace {
// The settings file's display values, with the command line's over them for this run only.
engine::DisplayConfig StartDisplay(const app::Options& o) {
  engine::DisplayConfig c = engine::Display::Load();
  std::vector<std::string> held;
  if (o.sizeGiven) {
    c.window = {o.width, o.height};
    c.x = c.y = engine::DisplayConfig::kCentered;
    held.push_back("window");
  }
  if (o.fullscreenGiven) {
    c.fullscreen = true;
    held.push_back("fullscreen");
  }
  if (o.vsyncGiven) {
    c.vsync = false;
    held.push_back("vsync");
  }
  engine::Display::Start(c, std::move(held));
  return c;
}
}  // namespace

int main(int argc, char** argv) {
  std::string error;
  app::InfoAsked info = app::InfoAsked::None;
  auto options = app::ParseOptions(argc, argv, error, info);
  if (info == app::InfoAsked::Help) {
    std::fputs(app::UsageText(), stdout);
    return 0;
  }
  if (info == app::InfoAsked::Version) {
    std::printf("hauler %s\n", HAULER_VERSION);
    return 0;
  }
  if (!options) {
    std::fprintf(stderr, "hauler: %s\n%s", error.c_str(), app::UsageText());
    return 2;
  }
  int status = app::StartGame(*options);
  const engine::DisplayConfig display = StartDisplay(*options);
  if (status == 0) {
    if (options->headless) {
      status = app::RunHeadless(*options);
    } else if (!options->script.empty()) {
#ifdef HAULER_HAS_DESKTOP
      std::unique_ptr<engine::render::ScriptWindow> window;
      if (engine::render::DisplayAvailable()) {
        engine::render::PlayerOptions p;
        p.width = options->width;
        p.height = options->height;
        p.vsync = options->vsync;
        p.gles = options->gles;
        window = engine::render::ScriptWindow::Open(p);
        // Screenshots of a script show what a player would see: the on-screen controls while
        // the pointer drives, the ad card, banners and toasts; the ads still close by
        // themselves, since the script owns the input.
        engine::render::SetOverlayDrawer([](engine::render::OverlayCanvas& c) {
          DrawOnScreenControls(c);
          app::DrawPlatformOverlays(c);
        });
        app::InstallAdCard(false);
      }
      app::ScriptView view;
      if (window) {
        view.showFrame = [&window] { return window->ShowFrame(); };
        view.screenshot = [](const std::string& path) { engine::render::RequestScreenshot(path); };
        view.key = [&window](const std::string& name) { window->PushKey(name); };
        view.click = [&window](engine::Vec2 at) { window->PushClick(at); };
        view.focus = [&window](bool focused) { window->PushFocus(focused); };
      } else {
        std::fprintf(stderr, "hauler: no display; playing the script without a window\n");
      }
      status = app::RunHeadless(*options, std::move(view));
#else
      status = app::RunHeadless(*options);
#endif
    } else {
#ifdef HAULER_HAS_DESKTOP
      // Idle on the main menu, the autopilot plays a demo; not while measuring frame times.
      auto attract = std::make_shared<app::AttractMode>(
          options->benchFrames > 0 ? 0 : app::AttractIdleSeconds());
      engine::render::InputHook() = [attract](bool press) { return attract->OnInput(press); };
      engine::Engine::Get().hooks.frameEnd.push_back(
          [attract] { attract->Update(engine::Time::unscaledDeltaTime); });
      // The on-screen driving controls follow whatever the touch-control canvas chose.
      engine::render::SetOverlayDrawer([attract](engine::render::OverlayCanvas& c) {
        if (!attract->playing()) DrawOnScreenControls(c);
        if (attract->playing()) app::DrawDemoCaption(c);
        app::DrawPlatformOverlays(c);
      });
      // A shown ad waits for the player to close it.
      app::InstallAdCard(true);
      // Measuring and screenshot runs keep the quality they are given.
      if (options->benchFrames <= 0 && options->screenshot.empty() && app::QualityProbe::Needed()) {
        auto probe = std::make_shared<app::QualityProbe>();
        auto last = std::make_shared<std::chrono::steady_clock::time_point>();
        engine::Engine::Get().hooks.frameEnd.push_back([probe, last] {
          const auto now = std::chrono::steady_clock::now();
          if (last->time_since_epoch().count() != 0)
            probe->Update(std::chrono::duration<double>(now - *last).count());
          *last = now;
        });
      }
      // The free-drive map's navigation mesh takes longer than a frame to bake: the player bakes
      // off the main thread and the walkers start when it is done. A page has no threads here.
#ifndef __EMSCRIPTEN__
      engine::NavMesh::backgroundBake = true;
#endif
      // Long songs are made once and read back on later starts.
      engine::ClipCache::folder = engine::DefaultCacheDir() / "sounds";
      engine::render::PlayerOptions p;
      // A screenshot or a measurement is taken at the size asked for, and remembers nothing.
      const bool measuring = !options->screenshot.empty() || options->benchFrames > 0;
      if (measuring) {
        p.width = options->width;
        p.height = options->height;
        p.fullscreen = options->fullscreen;
        p.vsync = options->vsync;
      } else {
        p.width = display.window.width;
        p.height = display.window.height;
        p.x = display.x;
        p.y = display.y;
        p.fullscreen = display.fullscreen;
        p.fullscreenMode = display.mode;
        p.vsync = display.vsync;
        p.frameCap = display.frameCap;
        p.displaySettings = true;
      }
      p.screenshotPath = options->screenshot;
      p.screenshotAt = options->screenshotAt;
      p.benchFrames = options->benchFrames;
      p.gles = options->gles;
#ifdef __EMSCRIPTEN__
      p.gles = true;  // WebGL 2 is OpenGL ES 3.0
#endif
      status = engine::render::RunPlayer(p);
      engine::render::InputHook() = nullptr;
      attract->End();
#else
      std::fprintf(stderr, "hauler: this build has no desktop player; use --headless\n");
      status = 2;
#endif
    }
  }
  // Downloads still going are dropped: the exit waits for no server.
  engine::HttpRequest::CancelAll();
  // Objects go before the store closes, so nothing writes into a closed store.
  engine::ResetAll();
  engine::Store::Close();
  engine::LogInfo("hauler: exit status " + std::to_string(status));
  engine::CloseRunLog();
#ifdef __EMSCRIPTEN__
  // The page (and a browser test) hears how a script or an autopilot run ended.
  EM_ASM(
      {
        if (typeof Module != 'undefined' && Module.haulerExit) Module.haulerExit($0);
      },
      status);
#endif
  return status;
}
