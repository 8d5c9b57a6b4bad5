#pragma once
// Which descriptor each cached icon was fetched for. An icon file alone cannot say whether it is
// the picture of the app now listed at its index or a leftover of an earlier catalogue (a refused
// or failed download, a kill between two icons), so a record is written after each icon: the
// descriptor version and the icon address it was fetched for. An icon without a matching record
// is stale and fetched again.
#include <filesystem>
#include <map>
#include <string>

namespace game {

struct CachedIcon {
  int Version = 0;
  std::string IconUrl;
};

class CrossPromoIconIndex {
 public:
  // The record file in the data folder, beside the icons.
  static std::filesystem::path Path();
  // The records on disk; none for a missing file, or for one that cannot be read (logged), so
  // every icon counts as stale.
  static CrossPromoIconIndex Load();
  // Replaces the file (written whole, or left as it was).
  bool Save() const;

  bool Matches(int index, int version, const std::string& iconUrl) const;
  void Set(int index, int version, const std::string& iconUrl);
  void Erase(int index) { icons_.erase(index); }

  // Reads the file's text; false for a text that is not a record file.
  bool Parse(const std::string& text);
  std::string Serialise() const;

 private:
  std::map<int, CachedIcon> icons_;
};

}  // namespace game
