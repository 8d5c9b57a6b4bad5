// A game killed at any moment keeps every value whose Set had returned.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/log.h"
#include "engine/store/store.h"
#include "tools/store_integrity.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// The child: counts up from `from`, reporting each value once its Set has returned.
[[noreturn]] void Writer(const fs::path& dir, int from, int reportFd) {
  if (!Store::Open(dir)) _exit(2);
  Store& s = Store::Get();
  for (int i = from;; ++i) {
    s.SetInt("counter", i);
    // Strings of changing length make commits of several pages and regular checkpoints.
    s.SetString("trail", std::string(size_t(i % 3000), char('a' + i % 26)));
    s.SetFloat("half", float(i) / 2);
    if (write(reportFd, &i, sizeof i) != sizeof i) _exit(3);
  }
}

TEST(StoreDurabilityTest, KilledWriterLosesNoReturnedWrite) {
  char tmpl[] = "/tmp/hauler-durable-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  Store::Close();

  std::mt19937 rng(20261223);
  int next = 1;
  const int kKills = 30;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      Writer(dir, next, fds[1]);
    }
    close(fds[1]);

    // Kill at a random point: some rounds before the first write lands (during opening and
    // log recovery), most in the middle of a stream of writes.
    int reports = round % 5 == 0 ? 0 : int(rng() % 2000);
    int last = next - 1, v;
    for (int i = 0; i < reports && read(fds[0], &v, sizeof v) == sizeof v; ++i) last = v;
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;
    // Reports already in the pipe were written after their Set returned.
    while (read(fds[0], &v, sizeof v) == sizeof v) last = v;
    close(fds[0]);

    if (fs::exists(dir / "prefs.db")) {
      ASSERT_EQ(StoreIntegrityCheck(dir / "prefs.db"), "ok");
    } else {
      ASSERT_EQ(last, next - 1) << "values were reported but no file exists";
    }
    LogCapture log;
    ASSERT_TRUE(Store::Open(dir));
    EXPECT_EQ(Store::Get().status(), Store::Status::Open);
    const int counter = Store::Get().GetInt("counter", 0);
    EXPECT_GE(counter, last);
    if (counter >= 1) {
      EXPECT_GE(Store::Get().GetFloat("half"), float(counter - 1) / 2);
    }
    Store::Close();
    next = std::max(counter, last) + 1;
  }
  EXPECT_GT(next, kKills) << "the writers made progress";
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace engine
