// Random bytes as a cross-promotion descriptor and as the icon records: never a crash; a
// descriptor that is read has exactly as many items as it counts, within the apps cap, and each
// store link it gives keeps to one "id" query key; records that are read are written back as a
// text that reads as the same records.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "game/crosspromo/CrossPromoIconIndex.h"
#include "game/crosspromo/SelfCrossPromoUtils.h"
#include "game/crosspromo/SelfCrossPromotionHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static game::SelfCrossPromotionHandler handler;
  engine::SetLogPrinting(false);
  auto d = handler.parseResponse(std::string(reinterpret_cast<const char*>(data), size));
  if (d) {
    if (d->AppsCount != int(d->Items.size())) std::abort();
    if (d->AppsCount > game::SelfCrossPromoUtils::MaxApps()) std::abort();
    for (const auto& item : d->Items) {
      std::string url = game::SelfCrossPromotionHandler::StorePageUrl(item.Id);
      std::string query = url.substr(url.find('?') + 1);
      if (!item.Id.empty() && (query.find_first_of("&#?") != std::string::npos)) std::abort();
    }
  }
  game::CrossPromoIconIndex icons;
  if (icons.Parse(std::string(reinterpret_cast<const char*>(data), size))) {
    std::string text = icons.Serialise();
    game::CrossPromoIconIndex again;
    if (!again.Parse(text) || again.Serialise() != text) std::abort();
  }
  engine::ClearLog();
  return 0;
}
