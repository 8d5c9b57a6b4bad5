/*
 * Keeps a map from icon index to the catalogue version and address the icon was fetched for, and
 * moves it to and from a JSON file. Load reads the file and hands its text to Parse; Serialise
 * produces the text that Save writes. Changes made with Set or Erase stay in memory until Save is
 * called.
 */
#include "game/crosspromo/CrossPromoIconIndex.h"

#include <climits>

#include "engine/json_read.h"
#include "engine/log.h"
#include "engine/safe_file.h"
#include "engine/store/store.h"
#include "game/crosspromo/SelfCrossPromoUtils.h"

namespace game {

std::filesystem::path CrossPromoIconIndex::Path() {
  return engine::DataDir() / "SelfCrossPromo_icons.json";
}

// The old records go first and new ones are added as they are read, so a false return can leave
// the map partly filled. Load clears it again for that reason.
bool CrossPromoIconIndex::Parse(const std::string& text) {
  icons_.clear();
  std::string error;
  engine::JsonLimits limits;
  // The same cap as in Load, so a file that Load accepts is not too large here.
  limits.maxBytes = SelfCrossPromoUtils::MaxDescriptorBytes() * 2;
  limits.maxDepth = 4;
  auto doc = engine::ParseJsonBounded(text, "cross-promotion icon records", error, limits);
  if (!doc || !doc->is_object()) {
    if (!error.empty()) engine::LogDebug(error);
    return false;
  }
  for (auto& [key, value] : doc->items()) {
    // Keys are the icon indices in decimal, as in the icon file names.
    if (key.empty() || key.size() > 4 || key.find_first_not_of("0123456789") != std::string::npos)
      return false;
    if (!value.is_object()) return false;
    auto version = value.find("Version");
    auto url = value.find("IconUrl");
    if (version == value.end() || !version->is_number_integer() || url == value.end() ||
        !url->is_string())
      return false;
    long long v = version->get<long long>();
    // Read as long long first, so 2147483648 is refused instead of wrapping to a negative version.
    if (v < INT_MIN || v > INT_MAX) return false;
    icons_[std::stoi(key)] = {int(v), url->get<std::string>()};
  }
  return true;
}

std::string CrossPromoIconIndex::Serialise() const {
  // Starting from an object makes an empty map come out as {}; a null document would be refused by
  // Parse.
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [index, icon] : icons_)
    doc[std::to_string(index)] = {{"Version", icon.Version}, {"IconUrl", icon.IconUrl}};
  // Addresses came from a download: bytes that are not UTF-8 are replaced, never a throw.
  return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

CrossPromoIconIndex CrossPromoIconIndex::Load() {
  CrossPromoIconIndex index;
  std::string text, error;
  engine::ReadResult read =
      engine::ReadFileCapped(Path(), SelfCrossPromoUtils::MaxDescriptorBytes() * 2, text, error);
  if (read == engine::ReadResult::Missing) return index;
  if (read == engine::ReadResult::Refused) engine::LogDebug(error);
  if (read != engine::ReadResult::Ok || !index.Parse(text)) {
    engine::LogWarning("SelfCrossPromo: " + Path().string() +
                       " cannot be read; every cached icon is fetched again");
    index.icons_.clear();
  }
  return index;
}

bool CrossPromoIconIndex::Save() const {
  return SelfCrossPromoUtils::WriteFileAtomically(Path(), Serialise());
}

// Version and address must both be equal: a new catalogue version makes a record stale even when
// the icon address stayed the same.
bool CrossPromoIconIndex::Matches(int index, int version, const std::string& iconUrl) const {
  auto it = icons_.find(index);
  return it != icons_.end() && it->second.Version == version && it->second.IconUrl == iconUrl;
}

void CrossPromoIconIndex::Set(int index, int version, const std::string& iconUrl) {
  icons_[index] = {version, iconUrl};
}

}  // namespace game
