#pragma once
// Throwaway folders for tests, so what a test writes lands neither in the player's folders nor in
// another test's.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/store/store.h"

namespace testdirs {

// A new empty folder <temp>/<prefix>-XXXXXX; throws when none can be made.
inline std::filesystem::path MakeTempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("cannot make a folder like " + pattern);
  return buf.data();
}

// A fresh folder that stands as the game's data folder while this lives; then the previous data
// folder comes back and this one is removed.
class TempDataDir {
 public:
  explicit TempDataDir(const std::string& prefix)
      : dir_(MakeTempDir(prefix)), previous_(engine::DataDir()) {
    engine::SetDataDir(dir_);
  }
  ~TempDataDir() {
    engine::SetDataDir(previous_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_, previous_;
};

}  // namespace testdirs
