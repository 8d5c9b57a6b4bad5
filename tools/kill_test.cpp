// The kill test: a scenario script writes progress through the hauler binary and is killed with
// SIGKILL at random moments; after each kill the store file must pass SQLite's integrity check,
// open as it is (never moved aside), and hold every write the script had acknowledged.
//
//   kill_test --binary build/release/hauler --kills 200 [--seed N] [--jitter] [--target settings]
//
// --target settings kills the game while it writes the settings file back instead
// (tools/kill_settings.h).
//
// A write is acknowledged by the script's `print` after its `store` lines, read from the pipe. With
// --jitter the kill also waits a random few hundred microseconds, to land inside a write.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/log.h"
#include "engine/store/store.h"
#include "tools/kill_settings.h"
#include "tools/store_integrity.h"

namespace fs = std::filesystem;

namespace {

// Writes counter, half and trail for from..from+count-1, acknowledging each counter after its
// three writes.
void WriteScript(const fs::path& file, int from, int count) {
  std::ofstream out(file);
  for (int i = from; i < from + count; ++i) {
    out << "store int counter " << i << "\n"
        << "store float half " << i / 2 << "." << (i % 2 ? 5 : 0) << "\n"
        << "store string trail " << std::string(size_t(1 + i % 400), char('a' + i % 26)) << "\n"
        << "print ack" << i << "\n";
  }
}

int CorruptCopies(const fs::path& dir) {
  int n = 0;
  for (auto& e : fs::directory_iterator(dir))
    n += e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  std::string binary;
  int kills = 20;
  unsigned seed = 20261224;
  bool jitter = false;
  std::string target = "store";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--binary" && i + 1 < argc)
      binary = argv[++i];
    else if (a == "--kills" && i + 1 < argc)
      kills = std::atoi(argv[++i]);
    else if (a == "--seed" && i + 1 < argc)
      seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--jitter")
      jitter = true;
    else if (a == "--target" && i + 1 < argc)
      target = argv[++i];
    else {
      std::fprintf(stderr,
                   "usage: kill_test --binary HAULER [--kills N] [--seed N] [--jitter] "
                   "[--target store|settings]\n");
      return 2;
    }
  }
  if (binary.empty() || kills < 1 || (target != "store" && target != "settings")) {
    std::fprintf(stderr,
                 "kill_test: --binary is needed, --kills must be 1 or more, --target store or "
                 "settings\n");
    return 2;
  }
  engine::SetLogPrinting(false);
  if (target == "settings") return KillSettingsWriteBack(binary, kills, seed, jitter) == 0 ? 0 : 1;
  char tmpl[] = "/tmp/hauler-kill-XXXXXX";
  if (!mkdtemp(tmpl)) return 2;
  const fs::path root = tmpl, data = root / "data", script = root / "writes.script";

  std::mt19937 rng(seed);
  int next = 1, failures = 0;
  long acknowledged = 0;
  const int kPerRound = 3000;
  for (int round = 0; round < kills; ++round) {
    WriteScript(script, next, kPerRound);
    int fds[2];
    if (pipe(fds) != 0) return 2;
    pid_t child = fork();
    if (child == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      int devnull = ::open("/dev/null", O_WRONLY);
      if (devnull >= 0) dup2(devnull, 2);
      execl(binary.c_str(), binary.c_str(), "--headless", "--data-dir", data.c_str(), "--script",
            script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    // Some rounds die while the game starts and opens the store, most amid the writes.
    int want = round % 5 == 0 ? 0 : int(rng() % (kPerRound - 1));
    int last = next - 1;
    char line[64];
    for (int i = 0; i < want && std::fgets(line, sizeof line, in); ++i)
      if (std::strncmp(line, "ack", 3) == 0) last = std::atoi(line + 3);
    if (jitter) usleep(rng() % 400);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Lines already in the pipe were printed after their writes returned.
    while (std::fgets(line, sizeof line, in))
      if (std::strncmp(line, "ack", 3) == 0) last = std::atoi(line + 3);
    std::fclose(in);
    if (!WIFSIGNALED(status)) {
      std::fprintf(stderr, "round %d: the game ended on its own (status %d) before the kill\n",
                   round, status);
      ++failures;
    }
    acknowledged += last - (next - 1);

    std::string verdict =
        fs::exists(data / "prefs.db") ? StoreIntegrityCheck(data / "prefs.db") : "ok";
    if (verdict != "ok") {
      std::fprintf(stderr, "round %d: integrity check: %s\n", round, verdict.c_str());
      ++failures;
    }
    engine::Store::Open(data);
    engine::Store& s = engine::Store::Get();
    int counter = s.GetInt("counter", 0);
    float half = s.GetFloat("half", 0);
    bool open = s.status() == engine::Store::Status::Open;
    engine::Store::Close();
    if (!open || CorruptCopies(data) > 0) {
      std::fprintf(stderr, "round %d: the store did not open as it was (%s)\n", round,
                   engine::StoreStatusName(s.status()));
      ++failures;
    }
    if (counter < last) {
      std::fprintf(stderr, "round %d: acknowledged write %d lost (the file holds %d)\n", round,
                   last, counter);
      ++failures;
    }
    if (counter >= 1 && half < float(counter - 1) / 2) {
      std::fprintf(stderr, "round %d: half %g is older than counter %d allows\n", round, half,
                   counter);
      ++failures;
    }
    next = std::max(counter, last) + 1;
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  std::printf("kills: %d\n", kills);
  std::printf("acknowledged writes: %ld\n", acknowledged);
  std::printf("failures: %d\n", failures);
  return failures == 0 ? 0 : 1;
}
