/*
 * Keeps one log stream for the process: opening closes an earlier one, shifts the old files and
 * lends the stream to the logger, and closing takes it back.
 */
#include "engine/run_log.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

namespace fs = std::filesystem;

namespace {
std::FILE* g_runLog = nullptr;
fs::path g_runLogPath;

fs::path Numbered(const fs::path& log, int n) {
  return n == 0 ? log : fs::path(log.string() + "." + std::to_string(n));
}
}  // namespace

bool OpenRunLog(const fs::path& dir, LogLevel level, std::string& error) {
  CloseRunLog();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot create " + dir.string() + ": " + ec.message();
    return false;
  }
  const fs::path log = dir / "hauler.log";
  fs::remove(Numbered(log, kRunLogsKept - 1), ec);
  // From the top down, so each target name is already free: log.3 moves to log.4, then log.2 to
  // log.3, and last the plain log to log.1.
  for (int n = kRunLogsKept - 2; n >= 0; --n) {
    if (fs::exists(fs::symlink_status(Numbered(log, n), ec)))
      fs::rename(Numbered(log, n), Numbered(log, n + 1), ec);
  }
  // O_NOFOLLOW: a link planted at the log's name is never written through.
  int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0 || !(g_runLog = fdopen(fd, "w"))) {
    error = "cannot write " + log.string() + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  g_runLogPath = log;
  SetLogFile(g_runLog, level);
  return true;
}

void CloseRunLog() {
  if (!g_runLog) return;
  // The logger must let go of the stream before it is closed, or its next line would go to a freed
  // FILE.
  SetLogFile(nullptr, LogLevel::Info);
  std::fclose(g_runLog);
  g_runLog = nullptr;
  g_runLogPath.clear();
}

const fs::path& RunLogPath() {
  return g_runLogPath;
}

}  // namespace engine
