/*
 * Sends each line to up to four places: a bounded history, each live capture, stderr and a log
 * file. The history and captures take lines of every level; stderr and the file each have their
 * own threshold. All of it is shared global state, with captures linked from newest to oldest
 * through their previous_ pointers.
 */
#include "engine/log.h"

#include <cstdio>

#include "engine/utc.h"

namespace engine {
namespace {
LogLevel g_printLevel = LogLevel::Warning;
bool g_printing = true;
std::vector<LogLine> g_lines;
LogCapture* g_capture = nullptr;
constexpr size_t kMaxKeptLines = 100000;
std::FILE* g_file = nullptr;
LogLevel g_fileLevel = LogLevel::Info;
}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::Exception:
      return "exception";
  }
  return "?";
}

void Log(LogLevel level, std::string_view text) {
  // At 100000 kept lines the oldest 50000 go at once, so the costly shift happens once per 50000
  // lines and not on each one.
  if (g_lines.size() >= kMaxKeptLines)
    g_lines.erase(g_lines.begin(), g_lines.begin() + kMaxKeptLines / 2);
  g_lines.push_back({level, std::string(text)});
  // Captures hold their own copies, so trimming or ClearLog does not take lines from them.
  for (LogCapture* c = g_capture; c; c = c->previous_)
    c->lines_.push_back({level, std::string(text)});
  if (g_printing && level >= g_printLevel) {
    // A string_view need not end in a zero byte, so its length goes along as the precision, which
    // printf wants as an int.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), int(text.size()), text.data());
  }
  if (g_file && level >= g_fileLevel) {
    // Flushed line by line: the log is what a player sends after a crash.
    std::fprintf(g_file, "%s [%s] %.*s\n", UtcText("%H:%M:%S").c_str(), LogLevelName(level),
                 int(text.size()), text.data());
    std::fflush(g_file);
  }
}

void SetLogFile(std::FILE* file, LogLevel level) {
  g_file = file;
  g_fileLevel = level;
}

void SetLogPrintLevel(LogLevel level) {
  g_printLevel = level;
}
void SetLogPrinting(bool on) {
  g_printing = on;
}
const std::vector<LogLine>& LogLines() {
  return g_lines;
}
void ClearLog() {
  g_lines.clear();
}

bool LogContains(std::string_view text) {
  for (const auto& l : g_lines)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

LogCapture::LogCapture() : previous_(g_capture) {
  g_capture = this;
}
LogCapture::~LogCapture() {
  // Captures nest like a stack; unlink this one wherever it sits.
  LogCapture** p = &g_capture;
  while (*p && *p != this) p = &(*p)->previous_;
  // Whichever pointer led here, the head or a newer capture's previous_, now skips this one.
  if (*p) *p = previous_;
}

bool LogCapture::Contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (const auto& l : lines_)
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine
