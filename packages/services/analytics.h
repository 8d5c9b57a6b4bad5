#pragma once
// Analytics stand-in: progression events (start, complete, fail) with a name. Each event is one
// JSON line appended to <data folder>/analytics.jsonl and one log line. Reporting never stops
// the game: a file that cannot be written costs one error line and the event is dropped. The file
// rolls over to analytics.jsonl.1 at a size limit (setting analytics.maxFileBytes), so the two
// files together stay under twice the limit.
#include <filesystem>
#include <string>
#include <string_view>

namespace services {

enum class ProgressionStatus { Start, Complete, Fail };

const char* ProgressionStatusName(ProgressionStatus status);

class Analytics {
 public:
  // Safe to call more than once; the first event initialises on its own when nobody did.
  static void Initialize();
  static bool initialized();

  static void ProgressionEvent(ProgressionStatus status, std::string_view name);

  // <data folder>/analytics.jsonl, looked up at each event so a changed data folder is followed.
  static std::filesystem::path EventFile();

  // Events written to the file and events dropped since start (for tests and diagnostics).
  static int eventsWritten();
  static int eventsDropped();
  static void Reset();
};

}  // namespace services
