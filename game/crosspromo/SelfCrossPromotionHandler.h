#pragma once
// The cross-promotion page: one of the maker's other apps, picked at random from a catalogue that
// is cached in the data folder, filled from the cache at once and checked on the web once a run.
#include <any>
#include <memory>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/ui/widgets.h"
#include "game/crosspromo/CrossPromoDescriptor.h"

namespace game {

// Runs another routine as a routine of its own on `owner`; co_await on `coroutine` waits until
// it has ended and gives the last value it yielded, which is kept in `result`.
struct RoutineWithData {
  RoutineWithData(engine::Component* owner, engine::Routine target)
      : coroutine(owner->StartCoroutine(std::move(target))) {}
  engine::RoutineHandle coroutine;
  std::any result;
};

class SelfCrossPromotionHandler : public engine::Component {
 public:
  bool logOn = false;
  std::string configFileUrl;
  engine::Ref<engine::Image> PromoImage;
  engine::Ref<engine::Button> PlayBtn;
  engine::Ref<engine::Button> OkBtn;
  engine::GameObjectRef closeBtn;
  // Shows the chosen app's title beside its icon; empty while no other app is shown.
  engine::Ref<engine::Text> TitleText;

  std::optional<CrossPromoDescriptor> _currentDesc;
  static inline bool _updatesChecked = false;
  int randomNumberofApps = 0;
  std::string id;

  // The title of the app the catalogue features: the page's pick once it has made one, else the
  // first app of the cached catalogue; empty without a catalogue. A desktop's rewarded videos
  // show it as a house ad.
  static std::string FeaturedTitle();
  static inline std::string featuredTitle;  // the page's pick this run

  // The platform's list key: "AppsList" and this platform's suffix.
  static constexpr const char* kAppsListKey = "AppsList-Android";

  void Start() override;

  static std::optional<CrossPromoDescriptor> parseResponse(const std::string& text);
  static std::optional<AppItem> parseItem(const nlohmann::json& node);
  void loadConfig();
  void checkForUpdates();
  engine::Routine DownloadJsonDescriptor();
  engine::Routine updateMoreAppsPage(std::string text);
  engine::Routine updateUI(bool forceReplace);
  engine::Routine downloadImage(int index);
  engine::Binding getBtnAction(const std::string& appId);

  // The press action: the store's app-details page for `appId` (bound by getBtnAction).
  void OpenStorePage(std::string appId);
  // A downloaded title as the page shows it: control bytes dropped, cut to kMaxTitleBytes
  // without splitting a character.
  static std::string DisplayTitle(const std::string& title);
  static constexpr std::size_t kMaxTitleBytes = 40;
  // The store's address for an app id; empty for an empty id.
  static std::string StorePageUrl(const std::string& appId);

 private:
  std::shared_ptr<engine::Texture> placeholder_;  // the picture the scene gave the page
  void Info(const std::string& text) const;
  // The icon file of `index` was fetched for the descriptor in use (its version and address)
  // and decodes.
  bool IconIsCurrent(int index) const;
};

}  // namespace game
