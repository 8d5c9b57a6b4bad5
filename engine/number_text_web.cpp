// The browser's C++ library has no floating-point from_chars: the same grammar is checked here
// and the digits converted with strtod (the game never changes the C locale).
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/number_text.h"

namespace engine {
namespace {

bool Digits(std::string_view t, size_t& i) {
  size_t from = i;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
  return i > from;
}

bool NoCaseIs(std::string_view t, std::string_view word) {
  if (t.size() != word.size()) return false;
  for (size_t i = 0; i < t.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(t[i])) != word[i]) return false;
  return true;
}

}  // namespace

bool ParseDecimal(std::string_view text, double& out) {
  size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  std::string_view rest = text.substr(i);
  if (NoCaseIs(rest, "inf") || NoCaseIs(rest, "infinity") || NoCaseIs(rest, "nan")) {
    out = std::strtod(std::string(text).c_str(), nullptr);
    return true;
  }
  bool whole = Digits(text, i);
  bool fraction = false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    fraction = Digits(text, i);
  }
  if (!whole && !fraction) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (Digits(text, e)) i = e;
  }
  if (i != text.size()) return false;
  errno = 0;
  double v = std::strtod(std::string(text).c_str(), nullptr);
  // Out of range is refused, as from_chars refuses it.
  if (errno == ERANGE && (std::isinf(v) || v == 0)) return false;
  out = v;
  return true;
}

}  // namespace engine
