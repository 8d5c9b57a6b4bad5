/*
 * Paints the simulated ads and toasts over the game each frame and lets the player close a
 * full-screen ad. DrawPlatformOverlays draws banners, then the card, then a toast, and passes the
 * banners' height on so that the toast clears them. Both the card and the input hold read
 * AdSim::showing(), so they follow the same ad. Pointer presses are handled while the card is
 * drawn; keys arrive through the modal overlay that InstallAdCard sets. Rects are in pixels with y
 * growing upwards from the bottom edge.
 */
#ifdef HAULER_HAS_DESKTOP
#include "app/desktop/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/crosspromo/SelfCrossPromotionHandler.h"
#include "packages/services/ad_sim.h"
#include "packages/services/google_ads.h"
#include "packages/services/toast.h"

namespace app {
namespace {

using engine::Color;
using engine::Vec2;
using engine::render::OverlayCanvas;
using engine::render::UiRect;
using services::gma::AdPosition;

// A desktop has no ad network to pay for a rewarded video: its card is a house ad for the game
// the catalogue features (this game itself until a catalogue was read).
std::string CardTitle(const services::ShownAd& ad) {
  if (!ad.rewarded) return ad.title;
  return ad.houseAd.empty() ? std::string("Hauler") : ad.houseAd;
}

std::string KindName(const services::ShownAd& ad) {
  // Tested first, so a rewarded ad gets this name whatever its network.
  if (ad.rewarded) return "Rewarded video";
  return ad.network == "video" ? "Video ad" : "Interstitial";
}

// Draws the loaded banners; returns how high they reach above the bottom edge.
float DrawBanners(OverlayCanvas& c, float s) {
  float bottomEdge = 0;
  // The SDK sizes banners in device-independent units: pixels are units times the device scale.
  float scale = services::gma::MobileAds::GetDeviceScale();
  // Set during an attract-mode demo; returning 0 also lets toasts sit at their lowest place.
  if (services::AdSim::suppressed) return 0;
  for (auto& b : services::gma::BannerView::Visible()) {
    const auto& size = b->size();
    // A negative width means the full canvas width. Otherwise 320 x 50 units at scale 2 become 640
    // x 100 pixels, which on a 1280 pixel canvas gives left = 320 and right = 640.
    float w = size.width < 0 ? c.size().x : float(size.width) * scale;
    float h = float(size.height) * scale;
    w = std::min(w, c.size().x);
    float left = (c.size().x - w) * 0.5f, right = c.size().x - w;
    float top = c.size().y - h, middle = (c.size().y - h) * 0.5f;
    // Bottom centre is the fallback for a position the switch does not list.
    UiRect r{left, 0, w, h};
    switch (b->position()) {
      case AdPosition::Top:
        r = {left, top, w, h};
        break;
      case AdPosition::Bottom:
        r = {left, 0, w, h};
        break;
      case AdPosition::TopLeft:
        r = {0, top, w, h};
        break;
      case AdPosition::TopRight:
        r = {right, top, w, h};
        break;
      case AdPosition::BottomLeft:
        r = {0, 0, w, h};
        break;
      case AdPosition::BottomRight:
        r = {right, 0, w, h};
        break;
      case AdPosition::Center:
        r = {left, middle, w, h};
        break;
    }
    c.Fill(r, {0.96f, 0.96f, 0.92f, 0.97f});
    c.Fill({r.x, r.y, 6 * s, r.h}, {0.26f, 0.52f, 0.96f, 1});
    c.Label(r, "Google mobile ads  \u00B7  banner", std::min(22 * s, r.h * 0.45f),
            {0.15f, 0.15f, 0.2f, 1});
    // The bottom positions set y to a literal 0, so the exact comparison holds. The tallest such
    // banner counts, not the sum, since they all stand on the same edge.
    if (r.y == 0) bottomEdge = std::max(bottomEdge, r.h);
  }
  return bottomEdge;
}

void DrawToasts(OverlayCanvas& c, float s, float above) {
  const auto& toasts = services::Toast::visible();
  if (toasts.empty()) return;
  const services::ToastLine& t = toasts.back();
  float px = 24 * s;
  // The width is estimated from the text length, not measured: 20 characters at s = 1 give (11.2 +
  // 3) * 24 = 340.8 pixels. The cap leaves 20 * s free on either side.
  float w = std::min(c.size().x - 40 * s, (float(t.text.size()) * 0.56f + 3) * px);
  UiRect r{(c.size().x - w) * 0.5f, above + 80 * s, w, 56 * s};
  // Fades out over its last quarter second.
  float a = std::clamp(t.remaining / 0.25f, 0.0f, 1.0f);
  // Box and text fade together: with 0.1 s remaining, a is 0.4.
  c.Fill(r, {0.12f, 0.12f, 0.14f, 0.88f * a});
  c.Label(r, t.text, px, {1, 1, 1, a});
}

// The close button's rect, where the card draws it and the pointer test looks for it.
UiRect CloseRect(const OverlayCanvas& c, float s) {
  // Leaves a margin of 30 * s at the top and right: 250 - 220 across, 100 - 70 down.
  return {c.size().x - 250 * s, c.size().y - 100 * s, 220 * s, 70 * s};
}

void DrawCard(OverlayCanvas& c, float s) {
  const services::ShownAd* ad = services::AdSim::showing();
  if (!ad) return;
  Vec2 size = c.size();
  c.Fill({0, 0, size.x, size.y}, {0.05f, 0.06f, 0.09f, 1});
  UiRect panel{size.x * 0.5f - 420 * s, size.y * 0.5f - 200 * s, 840 * s, 400 * s};
  c.Fill(panel, {0.16f, 0.2f, 0.3f, 1});
  c.Fill({panel.x, panel.y + panel.h - 8 * s, panel.w, 8 * s}, {1, 0.82f, 0.29f, 1});
  c.Label({panel.x, panel.y + 270 * s, panel.w, 80 * s}, CardTitle(*ad), 54 * s, {1, 1, 1, 1});
  c.Label({panel.x, panel.y + 210 * s, panel.w, 50 * s}, KindName(*ad), 30 * s,
          {0.8f, 0.85f, 0.95f, 1});
  // Rounded up, so 4.2 s left reads as 5, and held at 0 when elapsed passes the length.
  int left = int(std::ceil(std::max(0.0f, ad->length - ad->elapsed)));
  // The wording follows reachedEnd, not the countdown, so the reward is announced only once the ad
  // itself reports its end.
  std::string status = ad->reachedEnd
                           ? (ad->rewarded ? "Reward earned. Close to go back." : "Ad over.")
                           : "Ad ends in " + std::to_string(left) + " s";
  c.Label({panel.x, panel.y + 120 * s, panel.w, 60 * s}, status, 36 * s, {1, 0.82f, 0.29f, 1});
  // Progress bar of the countdown.
  float f = ad->length > 0 ? std::clamp(ad->elapsed / ad->length, 0.0f, 1.0f) : 1.0f;
  UiRect bar{panel.x + 60 * s, panel.y + 80 * s, panel.w - 120 * s, 14 * s};
  c.Fill(bar, {1, 1, 1, 0.15f});
  // An ad with no length has f = 1, a full bar, which avoids dividing by zero.
  c.Fill({bar.x, bar.y, bar.w * f, bar.h}, {1, 0.82f, 0.29f, 1});
  c.Label({panel.x, panel.y + 20 * s, panel.w, 40 * s},
          ad->rewarded ? "A featured game, shown in place of an ad network's video"
                       : "A stand-in for the ad network's full-screen ad",
          20 * s, {1, 1, 1, 0.5f});

  UiRect close = CloseRect(c, s);
  // Changes only the button's label; an early press goes through the same Close() call as a late
  // one.
  bool early = ad->rewarded && !ad->reachedEnd;
  bool hovered = false;
  for (const auto& p : c.pointers()) hovered = hovered || close.Contains(p.position);
  c.Fill(close, hovered ? Color{1, 1, 1, 0.35f} : Color{1, 1, 1, 0.2f});
  c.Label(close, early ? "Skip (no reward)" : "Close  \u2715", 26 * s, {1, 1, 1, 1});
  c.Label({close.x - 40 * s, close.y - 34 * s, close.w + 40 * s, 30 * s}, "Esc / Enter / B", 18 * s,
          {1, 1, 1, 0.55f});
  for (const auto& p : c.pointers())
    if (p.pressedThisFrame && close.Contains(p.position)) {
      // Close comes after the last use of ad, and the return keeps a second pointer pressed in the
      // same frame from closing again.
      services::AdSim::Close();
      return;
    }
}

}  // namespace

void DrawPlatformOverlays(OverlayCanvas& c) {
  float s = c.uiScale();
  float banner = DrawBanners(c, s);
  // A press here can close the ad, which is why showing() is asked again for the toast's height
  // instead of being remembered from before.
  DrawCard(c, s);
  // Toasts show over everything, as the platform's do, above a bottom banner.
  DrawToasts(c, s, services::AdSim::showing() ? 0 : banner);
}

void InstallAdCard(bool interactive) {
  services::AdSim::interactive = interactive;
  // Set in both modes, and as a function, so the featured title is looked up when it is asked for
  // and not fixed at startup.
  services::AdSim::houseAd = [] { return game::SelfCrossPromotionHandler::FeaturedTitle(); };
  if (!interactive) return;
  // The first function says whether the card holds the input, the second receives the keys; those
  // other than Submit and Cancel do nothing.
  engine::render::SetModalOverlay({[] { return services::AdSim::showing() != nullptr; },
                                   [](engine::NavKey key) {
                                     if (key == engine::NavKey::Submit ||
                                         key == engine::NavKey::Cancel)
                                       services::AdSim::Close();
                                   }});
}

}  // namespace app
#endif
