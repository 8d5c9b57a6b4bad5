#pragma once
// What the simulated ad networks share: loads that fill or fail by configured rules after a
// configured time, SDK events queued and delivered on the main thread in order, and the one
// full-screen ad being shown.
//
// Rules, per network ("google", "video", "applovin") and ad kind, from the settings
// "ads.NETWORK.KIND.fill" ("always", "never" or a fill rate 0..1; by default the rewarded kinds,
// which the player asks for, always fill and the forced ones (banners, interstitials, plain
// videos) never do, since a desktop has no ad network to earn from them), ".seed" (the fill rate's
// generator, default 1), ".error" (the failure message), ".load_s" (real seconds a load takes,
// default 0.5) and ".show_s" (the ad's length, default 5). "ads.show_clock" = "real" (default) or
// "game" (the frame time under the game's time scale) says which time a shown ad's length counts
// in. A full-screen ad on show holds the application (Application::Hold::Covered), as an ad's
// activity over a phone's game does.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace services {

// Whether KIND is a rewarded kind (google "rewarded", video "rewardedVideo", applovin
// "incentivised"): one the player asks for to earn something.
bool RewardedKind(std::string_view kind);

struct AdRule {
  enum class Fill { Always, Never, Rate };
  Fill fill = Fill::Always;
  float rate = 1;
  std::uint32_t seed = 1;
  std::string error = "No fill";
  float loadSeconds = 0.5f;
  float showSeconds = 5.0f;
};

// The rule the settings give now (a bad value is warned about once and its default used).
AdRule ReadAdRule(std::string_view network, std::string_view kind);

// A full-screen ad on show.
struct ShownAd {
  std::string network;  // "google", "video", "applovin"
  std::string kind;
  std::string title;  // what the card says, e.g. "Google mobile ads"
  bool rewarded = false;
  // A rewarded ad's house ad: the game the card features instead of the network's name (empty:
  // none was named).
  std::string houseAd;
  float length = 5;
  float elapsed = 0;
  bool reachedEnd = false;
  // Runs once when the ad has played to its end (a rewarded video earns its reward here).
  std::function<void()> onEnd;
  // Runs when the ad closes; true when it had played to its end.
  std::function<void(bool watchedToEnd)> onClose;
};

class AdSim {
 public:
  using LoadDone = std::function<void(bool filled, const std::string& error)>;

  // Starts a load by the rule of NETWORK.KIND; `done` runs in the service poll of the frame in
  // which the load time has passed (a load time of 0 answers in the next frame).
  static std::uint64_t StartLoad(std::string_view network, std::string_view kind, LoadDone done);
  static void CancelLoad(std::uint64_t id);
  static int loadsInFlight();

  // Queues an SDK event; queued events run in order in the next service poll.
  static void Post(std::function<void()> event);

  // Shows a full-screen ad; false when one is already on show (the caller reports its failure).
  static bool Show(ShownAd ad);
  static const ShownAd* showing();
  // The player pressed close: before the end of a rewarded ad nothing is earned.
  static void Close();
  // In the desktop player the card waits for its close button; otherwise a shown ad closes itself
  // once its length has passed.
  static inline bool interactive = false;
  // Names the game a rewarded ad features, asked once as it starts to show; the desktop player
  // sets it, since it has no ad network whose video could pay.
  static inline std::function<std::string()> houseAd;
  // While set (a demo plays), nothing is shown: full-screen ads fail to show, banners stay hidden.
  static inline bool suppressed = false;

  // Forced outcome for the next loads of NETWORK.KIND (scenario scripts); cleared by Reset.
  static void SetFill(std::string_view network, std::string_view kind, std::string_view fill,
                      float loadSeconds);

  static void Reset();
};

}  // namespace services
