/*
 * Maps "Type.field" names to a pair of callbacks, so a value can be read or changed as text
 * without its type being known here. Registration fills the table; reads and writes look up the
 * same joined name.
 */
#include "engine/statics.h"

#include <charconv>
#include <map>

namespace engine {
namespace {

struct Entry {
  std::function<std::string()> print;
  std::function<bool(const std::string&)> set;
};

std::map<std::string, Entry, std::less<>>& Table() {
  static std::map<std::string, Entry, std::less<>> t;
  return t;
}

}  // namespace

void RegisterStatic(std::string type, std::string field, std::function<std::string()> print,
                    std::function<bool(const std::string&)> set) {
  // Registering a name again replaces its earlier callbacks.
  Table()[type + "." + field] = {std::move(print), std::move(set)};
}

bool WriteStatic(std::string_view type, std::string_view field, const std::string& value) {
  auto it = Table().find(std::string(type) + "." + std::string(field));
  // An empty setter marks a read-only value and is tested before the call.
  return it != Table().end() && it->second.set && it->second.set(value);
}

bool StaticIntFrom(const std::string& text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text must be used up: "-5" passes, while "12x" returns false with out already set to
  // 12.
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::optional<std::string> ReadStatic(std::string_view type, std::string_view field) {
  auto it = Table().find(std::string(type) + "." + std::string(field));
  if (it == Table().end()) return std::nullopt;
  return it->second.print();
}

std::vector<std::string> StaticNames() {
  std::vector<std::string> out;
  for (auto& [name, fn] : Table()) out.push_back(name);
  return out;
}

}  // namespace engine
