#pragma once
// Made sounds kept on disk between runs, named by a hash of what they are made from, so a later
// start reads a long song's samples instead of making them again. Off (nothing read or written)
// while `folder` is empty: headless runs and tests make their sounds afresh.
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace engine {

struct ClipCache {
  static inline std::filesystem::path folder;
};

// The samples cached under `recipe` (the description's text and everything else it is made
// with), or `make()`'s, then written to the cache. A damaged, cut-off or unreadable cache file is
// made again and replaced; a cache that cannot be written only costs the next start the making.
std::vector<float> CachedSamples(std::string_view recipe,
                                 const std::function<std::vector<float>()>& make);

}  // namespace engine
