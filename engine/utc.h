#pragma once
// The current UTC wall-clock time as text, for file names and records (never for game timing).
#include <ctime>
#include <string>

namespace engine {

inline std::string UtcText(const char* strftimeFormat) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[64];
  size_t n = std::strftime(buf, sizeof buf, strftimeFormat, &tm);
  return std::string(buf, n);
}

}  // namespace engine
