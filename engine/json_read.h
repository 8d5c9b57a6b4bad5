#pragma once
// The one reader for JSON documents that come from outside the code: settings, scenes, prefabs,
// assets, downloaded documents. A size limit and a nesting limit keep a hostile file from
// exhausting memory or the stack (of the parser or of any recursive walk over the result), and a
// refusal names the file and the limit it broke.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

struct JsonLimits {
  size_t maxBytes = size_t(16) << 20;
  int maxDepth = 64;  // arrays and objects inside each other
};

// Parses `text` (comments allowed). On refusal returns nullopt and sets `error` to
// "<source>: <reason>".
std::optional<nlohmann::json> ParseJsonBounded(std::string_view text, std::string_view source,
                                               std::string& error, const JsonLimits& limits = {});

// Reads a file of at most the size limit into `out`; false with `error` ("<source>: ...") for a
// file that cannot be read or is over the limit, which is never read whole.
bool ReadTextBounded(const std::filesystem::path& file, std::string_view source, std::string& out,
                     std::string& error, const JsonLimits& limits = {});

// Reads and parses a file; a file over the size limit is refused before it is read.
std::optional<nlohmann::json> ReadJsonFileBounded(const std::filesystem::path& file,
                                                  std::string_view source, std::string& error,
                                                  const JsonLimits& limits = {});

// Thrown by ParseJsonOrThrow for callers that report errors by exception.
struct JsonRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};
nlohmann::json ParseJsonOrThrow(std::string_view text, std::string_view source,
                                const JsonLimits& limits = {});

}  // namespace engine
