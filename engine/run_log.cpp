/*
 * Rotates numbered log files at start-up and owns the stream that log lines go to. Opening closes
 * a previous stream, shifts the old files, creates the new one and only then hands it to the
 * logger. Closing takes the stream from the logger before fclose, so no line reaches a closed
 * file.
 */
#include "engine/run_log.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/safe_file.h"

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
  // Counts down so that a rename lands on a name already vacated: `.3` becomes `.4`, and at last
  // the bare name becomes `.1`.
  for (int n = kRunLogsKept - 2; n >= 0; --n) {
    if (fs::exists(fs::symlink_status(Numbered(log, n), ec)))
      fs::rename(Numbered(log, n), Numbered(log, n + 1), ec);
  }
  // A new file each run: a link planted at the log's name is removed, never written through.
  int fd = CreateFileAnew(log, error);
  if (fd < 0) return false;
  if (!(g_runLog = fdopen(fd, "w"))) {
    error = "cannot write " + log.string() + ": " + FileErrorText(errno);
    ::close(fd);
    return false;
  }
  g_runLogPath = log;
  SetLogFile(g_runLog, level);
  return true;
}

void CloseRunLog() {
  if (!g_runLog) return;
  SetLogFile(nullptr, LogLevel::Info);
  std::fclose(g_runLog);
  g_runLog = nullptr;
  g_runLogPath.clear();
}

const fs::path& RunLogPath() {
  return g_runLogPath;
}

}  // namespace engine
