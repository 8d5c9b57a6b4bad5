/*
 * Kills a running game again and again while it saves its settings, and checks what each kill
 * leaves on disk. One temporary directory serves all rounds, so each round starts from the files
 * the last one left. A round writes a script, forks the game with its output on a pipe, reads
 * acknowledgements, kills it, drains the pipe and only then judges the files. Save numbers tie it
 * together: the script turns them into volumes, and the checks compare volumes with the last
 * number acknowledged.
 */
#include "tools/kill_settings.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "engine/json_read.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kComment = "// kill-test settings: kept on every write";
constexpr int kSavesPerRound = 120;

// The volume of save number k: 0.01 .. 1.00 over and over, each one unlike the one before.
double Volume(long k) {
  // Save 0 gives 0.01, save 99 gives 1.00 and save 100 gives 0.01 again, so neighbouring saves can
  // be told apart but saves 100 apart cannot.
  return double(k % 100 + 1) / 100.0;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// "" when `file` is a whole settings file with the comment, the kept value and one of `volumes`;
// else what is wrong with it.
std::string Check(const fs::path& file, std::initializer_list<double> volumes) {
  std::string text = Slurp(file), error;
  if (text.empty()) return "empty";
  auto doc = engine::ParseJsonBounded(text, file.filename().string(), error);
  if (!doc || !doc->is_object()) return "not whole: " + (doc ? "not an object" : error);
  // Searched in the raw text, because the parsed document does not carry comments.
  if (text.find(kComment) == std::string::npos) return "the player's comment is gone";
  if (doc->value("network.probe_address", "") != "127.0.0.1") return "the player's value is gone";
  // A missing volume reads as -1, which matches no save.
  double v = doc->value("audio.music_volume", -1.0);
  for (double want : volumes)
    if (std::fabs(v - want) < 1e-6) return "";
  return "music volume " + std::to_string(v) + " is not the acknowledged one";
}

}  // namespace

int KillSettingsWriteBack(const std::string& binary, int kills, unsigned seed, bool jitter) {
  char tmpl[] = "/tmp/hauler-kill-settings-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const fs::path root = tmpl, config = root / "config.json", bak = root / "config.json.bak",
                 script = root / "slider.script";
  {
    std::ofstream out(config);
    out << kComment << "\n{\n  \"network.probe_address\": \"127.0.0.1\", // mine\n"
        << "  \"audio.music_volume\": " << Volume(0) << "\n}\n";
  }
  std::mt19937 rng(seed);
  long next = 1, acknowledged = 0;
  int failures = 0, amidWrite = 0;
  for (int round = 0; round < kills; ++round) {
    {
      // The inner block closes the stream, so the whole script is on disk before the fork.
      std::ofstream out(script);
      out << "load 1\npress /MenuCanvas/Main/Settings\n";
      for (long k = next; k < next + kSavesPerRound; ++k)
        out << "slider /MenuCanvas/SettingsPanel/Window/Music " << Volume(k) << "\nseconds 1\n"
            << "print ack" << k << "\n";
    }
    int fds[2];
    if (pipe(fds) != 0) return 1;
    pid_t child = fork();
    if (child == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      int devnull = ::open("/dev/null", O_WRONLY);
      if (devnull >= 0) dup2(devnull, 2);
      execl(binary.c_str(), binary.c_str(), "--headless", "--data-dir", (root / "data").c_str(),
            "--config", config.c_str(), "--script", script.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails; the exit is not by signal, so the round counts as a failure.
      _exit(127);
    }
    // The parent must drop its write end, or the drain after the kill would never meet end of
    // file.
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    // Every fifth round kills without waiting for output; the others first read 0 to 118 lines.
    int want = round % 5 == 0 ? 0 : int(rng() % (kSavesPerRound - 1));
    // With no acknowledgement this round, the file must still hold the save before next, or next
    // itself.
    long last = next - 1;
    char line[64];
    for (int i = 0; i < want && std::fgets(line, sizeof line, in); ++i)
      if (std::strncmp(line, "ack", 3) == 0) last = std::atol(line + 3);
    if (jitter) usleep(rng() % 20000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Acknowledgements still in the pipe count too; missing them would make the expected volume
    // too old.
    while (std::fgets(line, sizeof line, in))
      if (std::strncmp(line, "ack", 3) == 0) last = std::atol(line + 3);
    std::fclose(in);
    if (!WIFSIGNALED(status)) {
      std::fprintf(stderr, "settings round %d: the game ended on its own (status %d)\n", round,
                   status);
      ++failures;
    }
    acknowledged += last - (next - 1);
    amidWrite += fs::exists(fs::symlink_status(root / "config.json.tmp")) ||
                 fs::exists(fs::symlink_status(root / "config.json.bak.tmp"));

    // config.json holds the acknowledged save or the one after it; the .bak the one before.
    std::string verdict = Check(config, {Volume(last), Volume(last + 1)});
    if (!verdict.empty()) {
      std::fprintf(stderr, "settings round %d: config.json: %s\n", round, verdict.c_str());
      ++failures;
    }
    // A missing backup is no failure.
    if (fs::exists(bak)) {
      verdict = Check(bak, {Volume(last - 1), Volume(last)});
      if (!verdict.empty()) {
        std::fprintf(stderr, "settings round %d: config.json.bak: %s\n", round, verdict.c_str());
        ++failures;
      }
    }
    // The next round starts after whatever the file holds now.
    std::string error;
    auto doc = engine::ParseJsonBounded(Slurp(config), "config.json", error);
    // An unreadable file gives 0.0, a volume no save has, so next stays at last + 1.
    double now = doc && doc->is_object() ? doc->value("audio.music_volume", 0.0) : 0.0;
    next = last + 1;
    // Keeps the file at save next - 1 when a round begins. With last 41, a file holding 0.43
    // already has save 42, so next becomes 43; one holding 0.42 leaves next at 42.
    if (std::fabs(now - Volume(last + 1)) < 1e-6) ++next;
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  std::printf("settings kills: %d\n", kills);
  std::printf("settings saves acknowledged: %ld\n", acknowledged);
  std::printf("settings kills that left a temporary (inside a write): %d\n", amidWrite);
  std::printf("settings failures: %d\n", failures);
  return failures;
}
