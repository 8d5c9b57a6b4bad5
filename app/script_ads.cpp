// Scenario commands that drive the platform services: ad network fill, SDK events, the shown ad,
// reachability and the probe's delay; and the checks on toasts, class-wide values and the ad on
// show.
#include <algorithm>

#include "app/script.h"
#include "app/script_commands.h"
#include "engine/settings.h"
#include "engine/statics.h"
#include "game/ads/AdMob_ZQ.h"
#include "game/ads/RewardedAdsController.h"
#include "packages/services/ad_sim.h"
#include "packages/services/applovin.h"
#include "packages/services/toast.h"

namespace app {
namespace {

void AdFill(ScriptRunner&, const ScriptArgs& a) {
  const std::string& network = a[0];
  if (network != "google" && network != "video" && network != "applovin")
    Bad("ad network must be google, video or applovin, not '" + network + "'");
  const std::string& fill = a[2];
  // Called for its range check alone; SetFill gets the text, not the parsed number.
  if (fill != "always" && fill != "never") ParseNumber(fill, 0, 1, "fill rate");
  // -1 marks a load time that was left out. The table admits 0 to 3600, so a script cannot pass it
  // itself.
  float load = a.size() == 4 ? a.Number(3) : -1;
  services::AdSim::SetFill(network, a[1], fill, load);
}

// Raises an SDK callback directly on the game's own ad object, without asking whether an ad is
// loaded or on show. The ad types differ in the events they have: the requires tests drop a branch
// for a type that lacks the member, and such an event then ends at Bad like an unknown word.
template <class Ad>
void GoogleEvent(const std::shared_ptr<Ad>& ad, const std::string& slot, const std::string& event,
                 const std::string& message) {
  // Fail, not Bad: the command is well formed, but the run holds no such ad at this point.
  if (!ad) Fail("AdMob_ZQ has no " + slot + " yet");
  if (event == "loaded") return ad->OnAdLoaded.Invoke();
  if (event == "failed") return ad->OnAdFailedToLoad.Invoke(message);
  if (event == "opening") return ad->OnAdOpening.Invoke();
  if (event == "closed") return ad->OnAdClosed.Invoke();
  if constexpr (requires { ad->OnAdLeavingApplication; })
    if (event == "left") return ad->OnAdLeavingApplication.Invoke();
  if constexpr (requires { ad->OnUserEarnedReward; }) {
    // The command has no argument for the reward, so listeners get a default-constructed one.
    if (event == "earned") return ad->OnUserEarnedReward.Invoke(services::gma::Reward{});
    if (event == "failed-to-show") return ad->OnAdFailedToShow.Invoke(message);
  }
  Bad("no event '" + event + "' for google." + slot);
}

// Routes an event by network name. `message` reaches just the failed and failed-to-show events of
// the Google ads; for applovin and video it is accepted and dropped.
void AdEvent(ScriptRunner&, const ScriptArgs& a) {
  const std::string& network = a[0];
  const std::string& event = a[1];
  std::string message = a.size() == 3 ? a[2] : "";
  if (network == "applovin") return services::AppLovin::SendEvent(event);
  if (network == "google.banner")
    return GoogleEvent(game::AdMob_ZQ::bannerView, "banner", event, message);
  if (network == "google.interstitial")
    return GoogleEvent(game::AdMob_ZQ::interstitial, "interstitial", event, message);
  if (network == "google.rewarded")
    return GoogleEvent(game::AdMob_ZQ::rewardedAd, "rewarded video", event, message);
  if (network == "video") {
    // Video results bypass the simulator and go straight into the controller's own handler, so the
    // game reacts as if a show had ended.
    auto* controller = game::RewardedAdsController::Instance.get();
    if (!controller) Fail("no RewardedAdsController in the run");
    if (event == "finished") return controller->HandleShowResult(services::ShowResult::Finished);
    if (event == "skipped") return controller->HandleShowResult(services::ShowResult::Skipped);
    if (event == "failed") return controller->HandleShowResult(services::ShowResult::Failed);
    Bad("video results are finished, skipped or failed, not '" + event + "'");
  }
  Bad("ad-event takes applovin, google.banner, google.interstitial, google.rewarded or video, not "
      "'" +
      network + "'");
}

void Reachable(ScriptRunner&, const ScriptArgs& a) {
  if (a[0] != "on" && a[0] != "off" && a[0] != "auto") Bad("reachable on|off|auto");
  engine::Settings::Get().Set("network.reachable", a[0]);
}

void PingDelay(ScriptRunner&, const ScriptArgs& a) {
  engine::Settings::Get().Set("network.ping_ms", a.Int(0));
}

// Serves both toast commands, told apart by name. It searches the history, not the toasts on
// screen, so one that has faded still counts, and the whole text has to match. If the toast is
// missing, the actual value given is the last toast, or "no toast" when there was none.
void ToastShown(ScriptRunner&, const ScriptArgs& a) {
  const auto& history = services::Toast::history();
  bool seen = std::find(history.begin(), history.end(), a[0]) != history.end();
  bool want = a.name() == "expect toast";
  std::string last = history.empty() ? "no toast" : "last toast \"" + history.back() + "\"";
  Check(seen == want, "toast \"" + a[0] + "\"", want ? "shown" : "not shown",
        seen ? "shown" : last);
}

void StaticIs(ScriptRunner&, const ScriptArgs& a) {
  auto value = engine::ReadStatic(a[0], a[1]);
  if (!value) Bad("no class-wide value " + a[0] + "." + a[1] + " can be read");
  // The comparison is on text, so a value that reads as "1" does not match "1.0".
  Check(*value == a[2], a[0] + "." + a[1], a[2], *value);
}

void SetStatic(ScriptRunner&, const ScriptArgs& a) {
  // Read first, so that an unknown name and a refused value get different messages.
  if (!engine::ReadStatic(a[0], a[1])) Bad("no class-wide value " + a[0] + "." + a[1]);
  if (!engine::WriteStatic(a[0], a[1], a[2]))
    Bad(a[0] + "." + a[1] + " cannot be set to '" + a[2] + "'");
}

void AdShowing(ScriptRunner&, const ScriptArgs& a) {
  const services::ShownAd* ad = services::AdSim::showing();
  std::string actual = ad ? ad->network + " " + ad->kind : "no ad";
  // Returns before a[0] is read, since this command takes no arguments.
  if (a.name() == "expect no-ad-showing") return Check(!ad, "ad on show", "none", actual);
  // Only the network decides; the kind appears just in the text of a failure.
  Check(ad && ad->network == a[0], "ad on show", a[0], actual);
}

// A row holds the command name, its arguments and its handler; the trailing 1 matches the one
// argument that AdFill and AdEvent treat as optional. The names "expect toast" and "expect
// no-ad-showing" are compared inside their shared handlers, so renaming a row means changing the
// handler too. Number bounds are checked before the script starts, but a wrong word, such as an
// unknown network, comes to light when its command runs.
const ScriptCommand kAdCommands[] = {
    {"ad-fill",
     {Word("NETWORK"), Word("KIND"), Word("always|never|RATE"), Number("LOAD_SECONDS", 0, 3600)},
     AdFill,
     1},
    {"ad-event", {Word("NETWORK"), Word("EVENT"), Word("MESSAGE")}, AdEvent, 1},
    {"ad-close", {}, [](ScriptRunner&, const ScriptArgs&) { services::AdSim::Close(); }},
    {"reachable", {Word("on|off|auto")}, Reachable},
    {"set-static", {Word("TYPE"), Word("FIELD"), Word("VALUE")}, SetStatic},
    {"ping-delay", {Int("MS", -1, 60000)}, PingDelay},
    {"expect toast", {Word("TEXT")}, ToastShown},
    {"expect no-toast", {Word("TEXT")}, ToastShown},
    {"expect static", {Word("TYPE"), Word("FIELD"), Word("VALUE")}, StaticIs},
    {"expect ad-showing", {Word("NETWORK")}, AdShowing},
    {"expect no-ad-showing", {}, AdShowing},
};

}  // namespace

// The table has static storage, so the span stays valid for as long as the program runs.
std::span<const ScriptCommand> AdCommands() {
  return kAdCommands;
}

}  // namespace app
