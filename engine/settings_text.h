#pragma once
// Edits the text of a settings file in place, so that writing one setting back keeps every other
// byte the player wrote: other values, comments, blank lines, the order of the keys.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Sets the top-level `key` of the JSON object in `text` (comments allowed) to `value`. A value
// that is unchanged leaves the text as it is; an object value changes only its members that
// differ, recursively; a new key goes in after the last one. False (with `error`, and `text` as it
// was) when `text` is not one JSON object, or a value cannot be written (invalid UTF-8).
bool SetSettingInText(std::string& text, std::string_view key, const nlohmann::json& value,
                      std::string& error);

}  // namespace engine
