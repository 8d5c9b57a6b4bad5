#pragma once
// The debug log: levelled lines, printed to stderr when asked and kept for tests to inspect.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error, Exception };

struct LogLine {
  LogLevel level;
  std::string text;
};

const char* LogLevelName(LogLevel level);

void Log(LogLevel level, std::string_view text);
inline void LogDebug(std::string_view t) {
  Log(LogLevel::Debug, t);
}
inline void LogInfo(std::string_view t) {
  Log(LogLevel::Info, t);
}
inline void LogWarning(std::string_view t) {
  Log(LogLevel::Warning, t);
}
inline void LogError(std::string_view t) {
  Log(LogLevel::Error, t);
}
inline void LogException(std::string_view t) {
  Log(LogLevel::Exception, t);
}

// Lines at or above this level are printed to stderr (default: warnings and worse).
void SetLogPrintLevel(LogLevel level);
void SetLogPrinting(bool on);
// Lines at or above `level` are also appended to `file` (the run's log file, engine/run_log.h);
// nullptr stops that. The file stays the caller's.
void SetLogFile(std::FILE* file, LogLevel level);

// Every line since the last ClearLog, for tests and the scenario runner.
const std::vector<LogLine>& LogLines();
void ClearLog();
bool LogContains(std::string_view text);

// Records lines while alive; tests use it to look at what one step logged.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<LogLine>& lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;

 private:
  friend void Log(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
  LogCapture* previous_;
};

}  // namespace engine
