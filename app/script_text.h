#pragma once
// Reading numbers from script words and printing values back, shared by commands and checks.
#include <climits>
#include <cstdlib>
#include <string>

#include "engine/registry.h"

namespace app {

inline bool ToFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end && *end == '\0';
}

inline bool ToInt(const std::string& s, int& out) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || !end || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
  out = int(v);
  return true;
}

inline std::string Fmt(float v) {
  return engine::ValueText(v);
}

}  // namespace app
