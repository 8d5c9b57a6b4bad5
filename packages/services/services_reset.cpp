// A reset engine starts the simulated SDKs, remote values and toasts afresh, as a new run would.
#include "engine/engine.h"
#include "packages/services/ad_sim.h"
#include "packages/services/applovin.h"
#include "packages/services/google_ads.h"
#include "packages/services/remote_config.h"
#include "packages/services/toast.h"
#include "packages/services/video_ads.h"

namespace services {
namespace {

[[maybe_unused]] const bool kHooked = [] {
  engine::Engine::Get().hooks.reset.push_back([] {
    AdSim::Reset();
    gma::MobileAds::Reset();
    VideoAds::Reset();
    AppLovin::Reset();
    RemoteConfig::Reset();
    Toast::Reset();
  });
  return true;
}();

}  // namespace
}  // namespace services
