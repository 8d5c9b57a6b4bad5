#include "engine/statics.h"

#include <map>

namespace engine {
namespace {

std::map<std::string, std::function<std::string()>, std::less<>>& Table() {
  static std::map<std::string, std::function<std::string()>, std::less<>> t;
  return t;
}

}  // namespace

void RegisterStatic(std::string type, std::string field, std::function<std::string()> print) {
  Table()[type + "." + field] = std::move(print);
}

std::optional<std::string> ReadStatic(std::string_view type, std::string_view field) {
  auto it = Table().find(std::string(type) + "." + std::string(field));
  if (it == Table().end()) return std::nullopt;
  return it->second();
}

std::vector<std::string> StaticNames() {
  std::vector<std::string> out;
  for (auto& [name, fn] : Table()) out.push_back(name);
  return out;
}

}  // namespace engine
