/*
 * Turns the command line into an Options value, or into an error text when an argument is bad.
 * ParseOptions walks the arguments once from left to right and stops at the first bad one; a
 * repeated option keeps its last value. Numbers must fill their whole argument, which ToInt and
 * ToFloat check, before their ranges are tested. Requests for help or the version come back
 * separately through info, which main looks at before it looks for missing options.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace app {

// The limits named here are written out again in ParseOptions, and the level and environment
// counts in RunAutopilot too, so a change to one needs the others. The text ends with its own
// newline; main adds none.
const char* UsageText() {
  return "usage: hauler [options]\n"
         "  --headless            run without a window at a fixed frame rate\n"
         "  --script FILE         play a scenario script (in a window when there is a display\n"
         "                        and --headless is not given, so its screenshots are taken)\n"
         "  --scene N             start at build index N (default 0)\n"
         "  --data-dir DIR        store, caches and analytics folder\n"
         "  --config FILE         settings (addresses, ad fill, application identifier)\n"
         "  --fps N               headless frame rate (default 60)\n"
         "  --seconds S           headless run length without a script\n"
         "  --autopilot           with --headless: the autopilot plays every mission level of\n"
         "                        every environment and prints each result; --level N (1-11)\n"
         "                        and --environment E (0 normal, 1 snow, 2 desert) pick one\n"
         "  --verbose             print info and debug log lines (and the random seed)\n"
         "  --seed N              seed of every random draw, to replay a run (default: the\n"
         "                        clock; printed with --verbose)\n"
         "  --width W --height H  window size for this run (default: the settings screen's,\n"
         "                        1280 x 720 at first)\n"
         "  --fullscreen          start in fullscreen (this run)\n"
         "  --no-vsync            do not wait for the display (this run)\n"
         "  --screenshot FILE --at SECONDS   write a PNG of the frame at that game time and quit\n"
         "  --bench-frames N      render N frames, print frame-time figures and quit\n"
         "  --gles                render on an OpenGL ES 3.0 context\n"
         "  --version             print the version and quit\n"
         "Files: settings in $XDG_CONFIG_HOME/hauler/config.json (~/.config), progress in\n"
         "$XDG_DATA_HOME/hauler (~/.local/share), the log of the last five runs in\n"
         "$XDG_STATE_HOME/hauler/hauler.log (~/.local/state). HAULER_CONTENT=DIR plays the\n"
         "content in DIR.\n";
}

namespace {
// Refuses "12x" because p stops before the end, an empty string because no digit is found, and a
// number too large for int through ec.
bool ToInt(const char* s, int& out) {
  auto end = s + std::strlen(s);
  auto [p, ec] = std::from_chars(s, end, out);
  return ec == std::errc() && p == end;
}
// strtof also accepts "inf" and "nan" and turns "1e999" into infinity; isfinite refuses all three.
// A NaN let through would pass the caller's range test, as comparisons with it are false. The end
// != s test refuses an empty string. out is written even on failure, so use it only after true.
bool ToFloat(const char* s, float& out) {
  char* end = nullptr;
  out = std::strtof(s, &end);
  return end && *end == '\0' && end != s && std::isfinite(out);
}
// Longest headless run or screenshot time: a day of game time.
constexpr float kMaxSeconds = 86400;
}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error, InfoAsked& info) {
  Options o;
  info = InfoAsked::None;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i onto the value, so the loop does not read it as an option next. The pointer goes
    // straight into argv, with no copy to own.
    auto value = [&](const char*& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    const char* v = nullptr;
    // Parsing goes on, so a later bad argument still returns nullopt, yet main prints the help
    // because it checks info first. A bad argument before --help stops the loop and is reported
    // instead.
    if (a == "--help" || a == "-h") {
      info = InfoAsked::Help;
    } else if (a == "--version") {
      // Help wins over the version in either order.
      if (info == InfoAsked::None) info = InfoAsked::Version;
    } else if (a == "--gles") {
      o.gles = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--level" || a == "--environment") {
      if (!value(v)) return std::nullopt;
      int n = 0;
      bool level = a == "--level";
      // Level 0 is refused, since RunAutopilot takes it to mean every level, while environment 0
      // is a valid choice.
      if (!ToInt(v, n) || n < (level ? 1 : 0) || n > (level ? 11 : 2)) {
        error =
            a + (level ? " needs a level from 1 to 11" : " needs 0, 1 or 2") + ", got '" + v + "'";
        return std::nullopt;
      }
      (level ? o.level : o.environment) = n;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--fullscreen") {
      // The Given flags tell StartDisplay in main to put this value over the saved setting;
      // without them the settings file decides.
      o.fullscreen = o.fullscreenGiven = true;
    } else if (a == "--no-vsync") {
      o.vsync = false;
      o.vsyncGiven = true;
    } else if (a == "--script") {
      if (!value(v)) return std::nullopt;
      o.script = v;
    } else if (a == "--data-dir") {
      if (!value(v)) return std::nullopt;
      o.dataDir = v;
    } else if (a == "--config") {
      if (!value(v)) return std::nullopt;
      o.config = v;
    } else if (a == "--screenshot") {
      if (!value(v)) return std::nullopt;
      o.screenshot = v;
    } else if (a == "--scene" || a == "--fps" || a == "--width" || a == "--height" ||
               a == "--bench-frames") {
      if (!value(v)) return std::nullopt;
      int n = 0;
      if (!ToInt(v, n) || n < 0) {
        error = a + " needs a whole number, got '" + v + "'";
        return std::nullopt;
      }
      if (a == "--scene") o.scene = n;
      if (a == "--fps") o.fps = n;
      if (a == "--width") o.width = n;
      if (a == "--height") o.height = n;
      // One flag covers both sides: with --width alone, the height in Options replaces the saved
      // height as well.
      if (a == "--width" || a == "--height") o.sizeGiven = true;
      if (a == "--bench-frames") o.benchFrames = n;
      // "--fps 0" is a whole number and gets this far, then fails here. The value is already
      // stored in o, but returning nullopt discards it. A rate of at least 1 also keeps PlayOne's
      // 1 / fps finite. --scene has no upper limit here.
      if ((a == "--fps" && (n < 1 || n > 1000)) ||
          ((a == "--width" || a == "--height") && (n < 64 || n > 16384)) ||
          (a == "--bench-frames" && n > 1000000)) {
        const char* range = a == "--fps"            ? "1..1000"
                            : a == "--bench-frames" ? "0..1000000"
                                                    : "64..16384";
        error = a + " is out of range (" + range + "): " + v;
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      uint64_t n = 0;
      auto end = v + std::strlen(v);
      // Parsed as unsigned, where from_chars takes no minus sign, so "-1" is refused and does not
      // wrap round to the largest seed.
      auto [p, ec] = std::from_chars(v, end, n);
      if (ec != std::errc() || p != end) {
        error = "--seed needs a whole number from 0 to 18446744073709551615, got '" +
                std::string(v) + "'";
        return std::nullopt;
      }
      o.seed = n;
    } else if (a == "--seconds" || a == "--at") {
      if (!value(v)) return std::nullopt;
      float f = 0;
      if (!ToFloat(v, f) || f < 0 || f > kMaxSeconds) {
        error = a + " needs a number of seconds in 0..86400, got '" + v + "'";
        return std::nullopt;
      }
      if (a == "--seconds")
        o.seconds = f;
      else
        o.screenshotAt = f;
    } else {
      // Bare words end up here as well, since there are no positional arguments.
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  // Combinations are not checked: --at without --screenshot is accepted.
  return o;
}

}  // namespace app
