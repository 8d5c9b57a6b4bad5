/*
 * Runs an interstitial and an incentivised ad through AdSim and reports each step as a text to one
 * scene object. A load's answer sets the ready flag for its kind; a show needs that flag and
 * clears it once AdSim takes the card. Load and close events end in SendEvent, which finds the
 * listener at delivery. All of it shares one static State, which Reset replaces.
 */
#include "packages/services/applovin.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "packages/services/ad_sim.h"

namespace services {
namespace {

constexpr const char* kNetwork = "applovin";

struct State {
  std::string sdkKey;
  bool initialized = false;
  std::string listener;
  bool interReady = false, incentReady = false;
  // Id of the load under way for each kind; 0 means none, so a new one may start.
  std::uint64_t interLoad = 0, incentLoad = 0;
  int generation = 0;
  int incentRequests = 0;
};

State& S() {
  static State s;
  return s;
}

void Post(const std::string& text) {
  AdSim::Post([text] { AppLovin::SendEvent(text); });
}

// The callback keeps pointers into the static State, which stay valid because Reset assigns it in
// place. The generation check keeps an old answer out of the new state: a load begun in generation
// 0 and answered after one Reset sees 1 and returns.
void StartLoad(const char* kind, bool& ready, std::uint64_t& load) {
  if (load) return;  // one load at a time per kind
  int generation = S().generation;
  bool* readyFlag = &ready;
  std::uint64_t* loadId = &load;
  load = AdSim::StartLoad(kNetwork, kind, [=](bool filled, const std::string&) {
    if (S().generation != generation) return;
    *loadId = 0;
    *readyFlag = filled;
    AppLovin::SendEvent(filled ? "LOADEDINTER" : "LOADFAILED");
  });
}

}  // namespace

void AppLovin::SetSdkKey(const std::string& key) {
  S().sdkKey = key;
}
void AppLovin::InitializeSdk() {
  S().initialized = true;
  engine::LogDebug("applovin: initialised");
}
const std::string& AppLovin::sdkKey() {
  return S().sdkKey;
}
int AppLovin::incentLoadRequests() {
  return S().incentRequests;
}
bool AppLovin::initialized() {
  return S().initialized;
}

void AppLovin::LoadRewardedInterstitial() {
  // Counted before StartLoad decides, so a request made during a load counts too.
  S().incentRequests++;
  StartLoad("incentivised", S().incentReady, S().incentLoad);
}
bool AppLovin::IsIncentReady() {
  return S().incentReady;
}
void AppLovin::ShowRewardedInterstitial() {
  if (!S().incentReady) return;
  ShownAd card;
  card.network = kNetwork;
  card.kind = "incentivised";
  card.title = "AppLovin";
  card.rewarded = true;
  card.length = ReadAdRule(kNetwork, "incentivised").showSeconds;
  card.onEnd = [] { SendEvent("REWARDAPPROVEDINFO|1|coins"); };
  card.onClose = [](bool) { SendEvent("VIDEOSTOPPED"); };
  if (!AdSim::Show(std::move(card))) return;
  // Cleared only after AdSim took the card, so a refused show leaves the ad ready for another try.
  S().incentReady = false;
  Post("VIDEOBEGAN");
}

void AppLovin::PreloadInterstitial() {
  StartLoad("interstitial", S().interReady, S().interLoad);
}
bool AppLovin::HasPreloadedInterstitial() {
  return S().interReady;
}
void AppLovin::ShowInterstitial() {
  if (!S().interReady) return;
  ShownAd card;
  card.network = kNetwork;
  card.kind = "interstitial";
  card.title = "AppLovin";
  card.length = ReadAdRule(kNetwork, "interstitial").showSeconds;
  card.onClose = [](bool) { SendEvent("HIDDENINTER"); };
  if (!AdSim::Show(std::move(card))) return;
  S().interReady = false;
  Post("DISPLAYEDINTER");
}

void AppLovin::SetUnityAdListener(const std::string& objectName) {
  S().listener = objectName;
}

// The name is looked up at each send, so the listener object may appear or be replaced after it
// was named. The first component that has the operation gets the text and the search ends there.
void AppLovin::SendEvent(const std::string& text) {
  const std::string& name = S().listener;
  engine::GameObject* target = name.empty() ? nullptr : engine::Engine::Get().Find(name);
  if (!target) {
    engine::LogDebug("applovin: no listener object '" + name + "' for event " + text);
    return;
  }
  for (auto& owned : target->components()) {
    engine::Component* c = owned.get();
    const engine::TypeInfo* t = c->typeInfo();
    if (t && t->FindOp("onAppLovinEventReceived")) {
      engine::CallOperation(*c, "onAppLovinEventReceived", engine::OpArg(text));
      return;
    }
  }
  engine::LogDebug("applovin: object '" + name + "' does not listen for event " + text);
}

void AppLovin::Reset() {
  // Read before the state is replaced, since State{} puts the counter back to 0 and old answers
  // could match again.
  int generation = S().generation + 1;
  S() = State{};
  S().generation = generation;
}

}  // namespace services
