#pragma once
// Reads a decimal floating-point number that fills the whole text, the way std::from_chars does
// (no leading '+', no surrounding spaces, no locale).
#include <string_view>

namespace engine {

bool ParseDecimal(std::string_view text, double& out);

}  // namespace engine
