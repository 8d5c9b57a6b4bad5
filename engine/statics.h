#pragma once
// Class-wide (static) values that scripts and tests may read as text by class and field name,
// e.g. ("AdsIds_ZQ", "adsCount"). Game code registers them next to the class.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// `set` (optional) takes the value as text and returns false when the text does not fit.
void RegisterStatic(std::string type, std::string field, std::function<std::string()> print,
                    std::function<bool(const std::string&)> set = {});
std::optional<std::string> ReadStatic(std::string_view type, std::string_view field);
// False when there is no such value, it cannot be set, or the text does not fit it.
bool WriteStatic(std::string_view type, std::string_view field, const std::string& value);
// Parses a whole decimal int (for setters).
bool StaticIntFrom(const std::string& text, int& out);
// "Type.field" of every registered value (messages that list what exists).
std::vector<std::string> StaticNames();

}  // namespace engine
