#include "packages/services/analytics.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/safe_file.h"
#include "engine/settings.h"
#include "engine/store/store.h"
#include "engine/time.h"
#include "engine/utc.h"

namespace services {
namespace {

bool g_initialized = false;
int g_written = 0;
int g_dropped = 0;

std::string UtcNow() {
  return engine::UtcText("%Y-%m-%dT%H:%M:%SZ");
}

// The file is kept under a size limit: once the next line would pass it, the file becomes the one
// earlier file (replacing the one before) and a new one starts.
void RollIfFull(const std::filesystem::path& file, size_t next) {
  int limit = engine::Settings::Get().GetInt("analytics.maxFileBytes", 512 * 1024);
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  // With a limit of 1000 and 950 bytes present, a 50-byte line still fits but a 51-byte one rolls
  // the file. A missing file sets ec and needs no roll. An empty file is left alone, so a line
  // longer than the limit is still written. A negative limit counts as 0.
  if (ec || size == 0 || size + next <= size_t(limit < 0 ? 0 : limit)) return;
  std::filesystem::path earlier = file;
  earlier += ".1";
  std::filesystem::rename(file, earlier, ec);
  if (ec)
    engine::LogWarning("analytics: cannot roll " + file.string() + " over (" + ec.message() +
                       "); it grows on");
  else
    engine::LogInfo("analytics: " + file.filename().string() + " reached " + std::to_string(limit) +
                    " bytes; the earlier events are now in " + earlier.filename().string());
}

}  // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
  }
  // Reached only by a value outside the enumerators, for instance one cast from an integer.
  return "unknown";
}

void Analytics::Initialize() {
  if (g_initialized) return;
  g_initialized = true;
  engine::LogInfo("analytics: initialised, events go to " + EventFile().string());
}

bool Analytics::initialized() {
  return g_initialized;
}

std::filesystem::path Analytics::EventFile() {
  return engine::DataDir() / "analytics.jsonl";
}

void Analytics::ProgressionEvent(ProgressionStatus status, std::string_view name) {
  Initialize();
  const char* statusName = ProgressionStatusName(status);
  engine::LogInfo(std::string("analytics: progression ") + statusName + " \"" + std::string(name) +
                  "\"");

  // nlohmann escapes the name, so odd characters cannot break the line format.
  nlohmann::ordered_json event = {{"event", "progression"},
                                  {"status", statusName},
                                  {"name", std::string(name)},
                                  {"gameTime", engine::Time::time},
                                  {"utc", UtcNow()}};
  std::string line =
      event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

  std::filesystem::path file = EventFile();
  RollIfFull(file, line.size());
  std::string error;
  int fd = engine::OpenForAppend(file, error);
  // One write of the whole line: an event is in the file whole or, on a failing disk, not at all
  // (a short write is cut back off).
  ssize_t n = fd >= 0 ? ::write(fd, line.data(), line.size()) : -1;
  int err = n < 0 ? errno : ENOSPC;
  if (fd >= 0 && n >= 0 && size_t(n) < line.size()) {
    struct stat st;
    if (::fstat(fd, &st) == 0) (void)::ftruncate(fd, st.st_size - n);
  }
  if (fd >= 0) ::close(fd);
  if (fd < 0 || n != ssize_t(line.size())) {
    ++g_dropped;
    if (fd >= 0) error = "cannot write " + file.string() + ": " + engine::FileErrorText(err);
    engine::LogError("analytics: " + error + "; event dropped");
    return;
  }
  ++g_written;
}

int Analytics::eventsWritten() {
  return g_written;
}
int Analytics::eventsDropped() {
  return g_dropped;
}
void Analytics::Reset() {
  g_initialized = false;
  g_written = 0;
  g_dropped = 0;
}

}  // namespace services
