/*
 * Runs the simulated ads from one shared State, polled as a service. A load waits in a list until
 * its time has passed; then its fill is drawn and its answer is posted as an event. The ad on show
 * is timed in the same poll, and its end and close callbacks are posted too. Those callbacks
 * therefore run from the poll's event queue, not inside StartLoad, Show or Close.
 */
#include "packages/services/ad_sim.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "engine/log.h"
#include "engine/platform/application.h"
#include "engine/service_poll.h"
#include "engine/settings.h"
#include "engine/time.h"

namespace services {
namespace {

struct Load {
  std::uint64_t id;
  std::string network, kind;
  float due;  // Time::realtimeSinceStartup: the SDK loads while the game is held too
  AdSim::LoadDone done;
};

struct State {
  std::uint64_t lastId = 0;
  std::vector<Load> loads;
  std::vector<std::function<void()>> events;
  std::optional<ShownAd> shown;
  std::map<std::string, std::mt19937> generators;
  std::map<std::string, std::uint32_t> generatorSeeds;
  std::set<std::string> warned;
  State() {
    engine::AddServicePoller("ads", [] { Poll(); });
  }
  static void Poll();
};

// Built on first use, which is also when the poller is registered.
State& S() {
  static State s;
  return s;
}

void WarnOnce(const std::string& key, const std::string& text) {
  if (S().warned.insert(key).second) engine::LogWarning(text);
}

bool Draw(const std::string& key, const AdRule& rule) {
  switch (rule.fill) {
    case AdRule::Fill::Always:
      return true;
    case AdRule::Fill::Never:
      return false;
    case AdRule::Fill::Rate:
      break;
  }
  // Each network and kind has its own generator, kept between loads so that they walk one
  // repeatable sequence; only a changed seed restarts it. At rate 0.3 a draw of 0.25 fills and one
  // of 0.3 does not.
  State& s = S();
  auto seed = s.generatorSeeds.find(key);
  if (seed == s.generatorSeeds.end() || seed->second != rule.seed) {
    s.generators[key] = std::mt19937(rule.seed);
    s.generatorSeeds[key] = rule.seed;
  }
  return std::uniform_real_distribution<float>(0, 1)(s.generators[key]) < rule.rate;
}

// The ad's activity covers the game while it shows, as on a phone: the game is held.
void Cover(bool on) {
  engine::Application::SetHeld(engine::Application::Hold::Covered, on);
}

// Both callers empty `shown` before this, so an onClose callback can show the next ad.
void Finish(ShownAd ad, bool watchedToEnd) {
  Cover(false);
  if (ad.onClose) AdSim::Post([cb = ad.onClose, watchedToEnd] { cb(watchedToEnd); });
}

void State::Poll() {
  State& s = S();
  if (s.shown) {
    ShownAd& ad = *s.shown;
    // "game": the frame time under the game's time scale (the game itself is held meanwhile).
    bool game = engine::Settings::Get().GetString("ads.show_clock", "real") == "game";
    // On the game clock a 5 s ad takes 10 real seconds at time scale 0.5, and stands still at 0.
    float scale = engine::Time::timeScale > 0 ? engine::Time::timeScale : 0;
    ad.elapsed += engine::Time::realDeltaTime * (game ? scale : 1.0f);
    if (!ad.reachedEnd && ad.elapsed >= ad.length) {
      ad.reachedEnd = true;
      // Posted ahead of onClose, so the reward event is delivered before the close event.
      if (ad.onEnd) AdSim::Post(ad.onEnd);
      if (!AdSim::interactive) {
        // `ad` refers into s.shown, so it is moved out before the reset destroys it.
        ShownAd done = std::move(ad);
        s.shown.reset();
        Finish(std::move(done), true);
      }
    }
  }
  // Answers in the order the loads were started.
  std::vector<Load> due;
  for (auto it = s.loads.begin(); it != s.loads.end();) {
    if (engine::Time::Reached(engine::Time::realtimeSinceStartup, it->due)) {
      due.push_back(std::move(*it));
      it = s.loads.erase(it);
    } else {
      ++it;
    }
  }
  // The fill is drawn when the load ends, so a rule changed meanwhile applies to it.
  for (auto& l : due) {
    AdRule rule = ReadAdRule(l.network, l.kind);
    bool filled = Draw(l.network + "." + l.kind, rule);
    AdSim::Post([l, filled, error = rule.error] { l.done(filled, error); });
  }
  // Events posted while these run wait for the next frame.
  std::vector<std::function<void()>> now;
  // Taken out of the queue first, because a callback that posts would grow the vector being
  // walked.
  now.swap(s.events);
  for (auto& e : now) e();
}

std::map<std::string, std::pair<std::string, float>>& Forced() {
  static std::map<std::string, std::pair<std::string, float>> f;
  return f;
}

// "always", "never" or a rate; false when the text is none of them.
bool ParseFill(std::string_view text, AdRule& rule) {
  if (text == "always") {
    rule.fill = AdRule::Fill::Always;
  } else if (text == "never") {
    rule.fill = AdRule::Fill::Never;
  } else {
    try {
      size_t used = 0;
      float r = std::stof(std::string(text), &used);
      // Text left over after the number ("0.5x") is refused, and the negated test also refuses
      // NaN. The rule is untouched on failure, so the caller's default stands.
      if (used != text.size() || !(r >= 0 && r <= 1)) return false;
      rule.fill = AdRule::Fill::Rate;
      rule.rate = r;
    } catch (const std::exception&) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool RewardedKind(std::string_view kind) {
  return kind == "rewarded" || kind == "rewardedVideo" || kind == "incentivised";
}

AdRule ReadAdRule(std::string_view network, std::string_view kind) {
  engine::Settings& set = engine::Settings::Get();
  std::string prefix = "ads." + std::string(network) + "." + std::string(kind) + ".";
  AdRule rule;
  if (!RewardedKind(kind)) rule.fill = AdRule::Fill::Never;
  nlohmann::json fill = set.Value(prefix + "fill");
  if (!fill.is_null()) {
    bool ok = false;
    if (fill.is_string()) ok = ParseFill(fill.get<std::string>(), rule);
    if (fill.is_number() && fill.get<double>() >= 0 && fill.get<double>() <= 1) {
      rule.fill = AdRule::Fill::Rate;
      rule.rate = fill.get<float>();
      ok = true;
    }
    if (!ok)
      WarnOnce(prefix + "fill", "Setting '" + prefix +
                                    "fill' should be \"always\", \"never\" or a fill rate 0..1; "
                                    "using " +
                                    (RewardedKind(kind) ? "always" : "never"));
  }
  rule.seed = std::uint32_t(set.GetInt(prefix + "seed", 1));
  rule.error = set.GetString(prefix + "error", rule.error);
  // A negative time counts as 0.
  rule.loadSeconds = std::max(0.0f, set.GetFloat(prefix + "load_s", rule.loadSeconds));
  rule.showSeconds = std::max(0.0f, set.GetFloat(prefix + "show_s", rule.showSeconds));
  auto forced = Forced().find(prefix);
  if (forced != Forced().end()) {
    // A forced outcome wins over the settings. Text that does not parse leaves the settings' fill
    // in place, and a negative load time keeps theirs.
    ParseFill(forced->second.first, rule);
    if (forced->second.second >= 0) rule.loadSeconds = forced->second.second;
  }
  return rule;
}

std::uint64_t AdSim::StartLoad(std::string_view network, std::string_view kind, LoadDone done) {
  AdRule rule = ReadAdRule(network, kind);
  State& s = S();
  // The due time is fixed here, while fill and error are read again when the load ends. Ids start
  // at 1, so 0 is never a load.
  Load l{++s.lastId, std::string(network), std::string(kind),
         engine::Time::realtimeSinceStartup + rule.loadSeconds, std::move(done)};
  s.loads.push_back(std::move(l));
  return s.lastId;
}

void AdSim::CancelLoad(std::uint64_t id) {
  // Reaches only loads still waiting: once an answer is posted, `done` runs regardless. An unknown
  // id changes nothing.
  std::erase_if(S().loads, [id](const Load& l) { return l.id == id; });
}

int AdSim::loadsInFlight() {
  return int(S().loads.size());
}

void AdSim::Post(std::function<void()> event) {
  S().events.push_back(std::move(event));
}

bool AdSim::Show(ShownAd ad) {
  State& s = S();
  // A refused ad is dropped without running its callbacks; the return value is the only sign.
  if (s.shown) return false;
  if (suppressed) {
    engine::LogInfo("ads: not showing " + ad.title + " " + ad.kind + " during a demo");
    return false;
  }
  if (ad.rewarded && houseAd) ad.houseAd = houseAd();
  engine::LogInfo("ads: showing " + ad.title + " " + ad.kind +
                  (ad.houseAd.empty() ? "" : " (featuring " + ad.houseAd + ")"));
  ad.elapsed = 0;
  ad.reachedEnd = false;
  s.shown = std::move(ad);
  Cover(true);
  return true;
}

const ShownAd* AdSim::showing() {
  // The pointer is into the shared state and is good only until the ad closes or Reset runs.
  return S().shown ? &*S().shown : nullptr;
}

void AdSim::Close() {
  State& s = S();
  if (!s.shown) return;
  // Before the end this is false: onEnd was not posted, and onClose is told so.
  bool end = s.shown->reachedEnd;
  ShownAd ad = std::move(*s.shown);
  s.shown.reset();
  Finish(std::move(ad), end);
}

void AdSim::SetFill(std::string_view network, std::string_view kind, std::string_view fill,
                    float loadSeconds) {
  Forced()["ads." + std::string(network) + "." + std::string(kind) + "."] = {std::string(fill),
                                                                             loadSeconds};
}

void AdSim::Reset() {
  State& s = S();
  // Waiting loads and queued events are dropped without their callbacks running. lastId is kept,
  // so an id from before the reset is not handed out again.
  s.loads.clear();
  s.events.clear();
  if (s.shown) Cover(false);
  s.shown.reset();
  s.generators.clear();
  s.generatorSeeds.clear();
  s.warned.clear();
  Forced().clear();
  suppressed = false;
  interactive = false;
}

}  // namespace services
