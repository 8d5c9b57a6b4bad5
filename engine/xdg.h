#pragma once
// The folders a Linux desktop expects a game to keep its files in (the XDG base directories),
// each with a "hauler" folder of its own.
#include <filesystem>

namespace engine {

// $VARIABLE/hauler when the variable holds an absolute path, else ~/HOME_RELATIVE/hauler,
// else ./hauler-FALLBACK when there is no home at all.
std::filesystem::path XdgFolder(const char* variable, const char* homeRelative,
                                const char* fallback);

std::filesystem::path DefaultConfigDir();  // settings: config.json
std::filesystem::path DefaultStateDir();   // the log of the last runs
std::filesystem::path DefaultCacheDir();   // what can be made again: sounds

}  // namespace engine
