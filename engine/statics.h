#pragma once
// Class-wide (static) values that scripts and tests may read as text by class and field name,
// e.g. ("AdsIds_ZQ", "adsCount"). Game code registers them next to the class.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

void RegisterStatic(std::string type, std::string field, std::function<std::string()> print);
std::optional<std::string> ReadStatic(std::string_view type, std::string_view field);
// "Type.field" of every registered value (messages that list what exists).
std::vector<std::string> StaticNames();

}  // namespace engine
