#pragma once
// The cross-promotion catalogue as read from its JSON descriptor.
#include <string>
#include <vector>

namespace game {

struct AppItem {
  std::string AppTitle;
  std::string IconUrl;
  std::string Id;
};

struct CrossPromoDescriptor {
  int AppsCount = 0;
  int Version = 0;
  std::vector<AppItem> Items;
};

}  // namespace game
