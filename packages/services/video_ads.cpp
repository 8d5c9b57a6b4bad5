/*
 * Keeps two ad placements loaded and shows them through AdSim. Initialize starts both loads; a
 * load that fails is started again, and closing an ad starts the next one. Show needs a ready
 * placement and reports its outcome through the callback. Since nothing else starts a load, a
 * placement with another name is never ready and its Show reports Failed.
 */
#include "packages/services/video_ads.h"

#include <map>

#include "engine/log.h"
#include "packages/services/ad_sim.h"

namespace services {
namespace {

constexpr const char* kNetwork = "video";

struct Placement {
  bool ready = false;
  std::uint64_t load = 0;
};

struct State {
  bool initialized = false;
  std::string gameId;
  bool testMode = false;
  std::map<std::string, Placement> placements;
  int generation = 0;  // answers of loads started before a Reset are dropped
};

State& S() {
  static State s;
  return s;
}

std::string Name(const std::string& placement) {
  return placement.empty() ? VideoAds::kDefaultPlacement : placement;
}

void Load(const std::string& name) {
  Placement& p = S().placements[name];
  // A load under way or an ad still waiting to be shown makes this a no-op, so repeated Initialize
  // calls do not stack loads.
  if (p.load || p.ready) return;
  int generation = S().generation;
  p.load =
      AdSim::StartLoad(kNetwork, name, [name, generation](bool filled, const std::string& error) {
        if (S().generation != generation) return;
        Placement& q = S().placements[name];
        // Cleared before the retry below, because Load returns early while this is nonzero.
        q.load = 0;
        q.ready = filled;
        if (!filled) {
          engine::LogDebug("video ads: placement '" + name + "' failed to load: " + error);
          Load(name);  // the service keeps trying by itself
        }
      });
}

}  // namespace

void VideoAds::Initialize(const std::string& gameId, bool testMode) {
  State& s = S();
  s.initialized = true;
  s.gameId = gameId;
  s.testMode = testMode;
  engine::LogDebug("video ads: initialised for game '" + gameId + "'");
  Load(kDefaultPlacement);
  Load(kRewardedPlacement);
}

bool VideoAds::isInitialized() {
  return S().initialized;
}
const std::string& VideoAds::gameId() {
  return S().gameId;
}

bool VideoAds::IsReady(const std::string& placement) {
  auto it = S().placements.find(Name(placement));
  // Uses find, so asking about an unknown placement does not add an entry for it.
  return S().initialized && it != S().placements.end() && it->second.ready;
}

void VideoAds::Show(const std::string& placement, std::function<void(ShowResult)> resultCallback) {
  std::string name = Name(placement);
  // Failures go through AdSim::Post instead of calling the callback directly from Show.
  auto report = [resultCallback](ShowResult r) {
    if (resultCallback) AdSim::Post([resultCallback, r] { resultCallback(r); });
  };
  if (!IsReady(name)) {
    report(ShowResult::Failed);
    return;
  }
  ShownAd card;
  card.network = kNetwork;
  card.kind = name;
  card.title = "Video ads";
  card.rewarded = name == kRewardedPlacement;
  card.length = ReadAdRule(kNetwork, name).showSeconds;
  card.onClose = [resultCallback, name](bool watchedToEnd) {
    if (resultCallback) resultCallback(watchedToEnd ? ShowResult::Finished : ShowResult::Skipped);
    // The next load can start because Show has cleared the ready flag by then; with the flag still
    // set, Load would return at once.
    Load(name);
  };
  if (!AdSim::Show(std::move(card))) {
    report(ShowResult::Failed);
    return;
  }
  S().placements[name].ready = false;
}

void VideoAds::Reset() {
  // The counter survives the wipe and grows by one. A load started in generation 0 finds 1 when it
  // answers and is dropped, so it cannot mark a placement ready in the new state.
  int generation = S().generation + 1;
  S() = State{};
  S().generation = generation;
}

}  // namespace services
