#pragma once
// The log file a player can send with a bug report: hauler.log holds this run, hauler.log.1 to
// hauler.log.4 the four before it.
#include <filesystem>
#include <string>

#include "engine/log.h"

namespace engine {

inline constexpr int kRunLogsKept = 5;

// Moves the earlier runs' logs one number up (dropping the oldest), opens a fresh hauler.log in
// `dir` and sends log lines at or above `level` to it. False (with `error`) when the folder or
// file cannot be written; the game then runs without a log file.
bool OpenRunLog(const std::filesystem::path& dir, LogLevel level, std::string& error);
void CloseRunLog();
const std::filesystem::path& RunLogPath();  // empty when no log file is open

}  // namespace engine
