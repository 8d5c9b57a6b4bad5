/*
 * Wraps from_chars so that a partly numeric text is refused.
 */
#include "engine/number_text.h"

#include <charconv>

namespace engine {

bool ParseDecimal(std::string_view text, double& out) {
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(text.data(), last, out);
  // For "2x", end stops at the x: false, though out already holds 2.
  return ec == std::errc() && end == last;
}

}  // namespace engine
