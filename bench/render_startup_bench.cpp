// Start-up. In a window: process start to the first frame on screen, for the game (splash scene,
// first start with an empty sound cache and a later start) beside a bare SDL2 + OpenGL program
// (this bench with --bare) that opens a window of the same size, clears it and shows it.
// Headless: process start to the end of a run of no seconds, beside what that start cannot do
// without: parsing the content it reads (build list, assets, the splash scene, the settings) and
// opening the store, timed in this process.
// Figures: medians of the runs, and each ratio with its goal (window 1.5x, headless 3x).
// Needs a display (scripts/bench.sh starts Xvfb); the headless figures need none.
#include <SDL.h>
#include <epoxy/gl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/json_read.h"
#include "engine/store/store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

int Bare() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280,
                                   720, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!w) return 1;
  SDL_GLContext gl = SDL_GL_CreateContext(w);
  if (!gl) return 1;
  glClearColor(0.2f, 0.3f, 0.4f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(w);
  glFinish();
  std::printf("first_frame: shown\n");
  std::fflush(stdout);
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}

// Seconds from starting `argv` to its first output line holding `marker` (to its exit when the
// marker is empty); negative when it never came or the program failed.
double TimeTo(const std::vector<std::string>& argv, const std::string& marker,
              const std::vector<std::string>& env = {}) {
  int out[2];
  if (pipe(out) != 0) return -1;
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  double at = -1;
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) {
    text.append(buf, size_t(n));
    if (at < 0 && !marker.empty() && text.find(marker) != std::string::npos)
      at = std::chrono::duration<double>(Clock::now() - start).count();
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (marker.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 0)
    at = std::chrono::duration<double>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return at;
}

// What a headless start must read and open, in this process.
double Needs(const fs::path& content, const fs::path& dataDir) {
  auto t0 = Clock::now();
  std::string error;
  std::vector<fs::path> files = {content / "build.json", content / "default_config.json",
                                 content / "scenes" / "splash.json"};
  for (auto& e : fs::directory_iterator(content / "assets"))
    if (e.path().extension() == ".json") files.push_back(e.path());
  for (const fs::path& f : files)
    if (!engine::ReadJsonFileBounded(f, f.string(), error))
      std::fprintf(stderr, "%s\n", error.c_str());
  engine::Store::Open(dataDir);
  engine::Store::Close();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--bare") return Bare();
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const fs::path tmp = fs::temp_directory_path() / ("hauler-startup-" + std::to_string(getpid()));
  const std::string self = fs::canonical("/proc/self/exe").string();
  const std::string game = HAULER_BINARY;
  const fs::path content = fs::path(HAULER_SOURCE_DIR) / "content";

  std::vector<double> bare, cold, warm, headless, needs;
  for (int i = 0; i < rounds; ++i) {
    const fs::path run = tmp / std::to_string(i);
    fs::create_directories(run / "data");
    const std::vector<std::string> env = {"XDG_CACHE_HOME=" + (run / "cache").string(),
                                          "XDG_CONFIG_HOME=" + (run / "config").string(),
                                          "XDG_STATE_HOME=" + (run / "state").string()};
    const std::vector<std::string> window = {game,      "--bench-frames", "1",
                                             "--width", "1280",           "--height",
                                             "720",     "--data-dir",     (run / "data").string()};
    if (getenv("DISPLAY") || getenv("WAYLAND_DISPLAY")) {
      bare.push_back(TimeTo({self, "--bare"}, "first_frame:"));
      cold.push_back(TimeTo(window, "first_frame:", env));  // sound cache empty
      warm.push_back(TimeTo(window, "first_frame:", env));  // sounds read back
    }
    headless.push_back(TimeTo(
        {game, "--headless", "--seconds", "0", "--data-dir", (run / "data").string()}, "", env));
    needs.push_back(Needs(content, run / "needs"));
  }
  fs::remove_all(tmp);
  auto report = [](const char* name, double ms, double baseMs, double goal) {
    std::printf("%s: %.1f ms (baseline %.1f ms, %.2f x, goal at most %.1f x)\n", name, ms, baseMs,
                baseMs > 0 ? ms / baseMs : 0, goal);
  };
  if (!bare.empty()) {
    if (*std::min_element(cold.begin(), cold.end()) < 0 ||
        *std::min_element(bare.begin(), bare.end()) < 0)
      std::printf("startup_window: a run failed\n");
    report("startup_window_first_frame_first_run", Median(cold) * 1e3, Median(bare) * 1e3, 1.5);
    report("startup_window_first_frame", Median(warm) * 1e3, Median(bare) * 1e3, 1.5);
  } else {
    std::printf("startup_window: no display, skipped\n");
  }
  report("startup_headless_first_frame", Median(headless) * 1e3, Median(needs) * 1e3, 3.0);
  return 0;
}
