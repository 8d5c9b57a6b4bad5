#pragma once
// A clean run for the ad code: a network that is reachable, a simulated 5 ms probe answer, loads
// that answer in the next frame unless a test says otherwise, an in-memory store, and helpers to
// place the probe and ad points.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/settings.h"
#include "engine/store/store.h"
#include "engine/time.h"
#include "game/ads/Adscaller_ZQ.h"
#include "game/ads/CheckInternetPing_ZQ.h"
#include "packages/services/ad_sim.h"

namespace game {

class AdsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    auto& s = engine::Settings::Get();
    s.Clear();
    s.Set("network.reachable", "on");
    s.Set("network.ping_ms", 5);
    for (const char* k : {"google.interstitial", "google.rewarded", "google.banner", "video.video",
                          "video.rewardedVideo", "applovin.interstitial", "applovin.incentivised"})
      s.Set(std::string("ads.") + k + ".load_s", 0);
    engine::Store::OpenInMemory();
    engine::Store::Get().DeleteAll();
  }
  void TearDown() override {
    engine::ResetAll();
    engine::Settings::Get().Clear();
  }

  static void Fill(const char* network, const char* kind, const char* fill) {
    engine::Settings::Get().Set(std::string("ads.") + network + "." + kind + ".fill", fill);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Get().Tick(1.0f / 60);
  }
  static CheckInternetPing_ZQ* Probe() {
    return engine::Engine::Get().CreateObject("Probe")->AddComponent<CheckInternetPing_ZQ>();
  }
  // An ad point on an inactive object: activating the object reaches it.
  static Adscaller_ZQ* Point(AdLocation location, const std::string& name = "AdPoint") {
    engine::GameObject* g = engine::Engine::Get().CreateObject(name);
    g->SetActive(false);
    auto* a = g->AddComponent<Adscaller_ZQ>();
    a->adLocation = location;
    return a;
  }
  static void Reach(Adscaller_ZQ* point) {
    point->gameObject()->SetActive(false);
    point->gameObject()->SetActive(true);
  }
  static std::string Showing() {
    const services::ShownAd* ad = services::AdSim::showing();
    return ad ? ad->network : "";
  }
};

}  // namespace game
