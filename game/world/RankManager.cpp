/*
 * Turns racers' reports into a ranking and the texts that show it. Each SetRank call stores the
 * report under the racer's name, refreshes the lap line, sorts a copy of the table and rewrites
 * the position texts only if the order of names has changed. The table is made by Start or by the
 * first report, whichever comes first.
 */
#include "game/world/RankManager.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/registry.h"

namespace game {

void RankManager::Awake() {
  instance = engine::Ref<RankManager>(this);
}

void RankManager::Start() {
  // A report that came before the board started made the table already; it is kept.
  if (!tableMade_) MakeTable();
}

void RankManager::MakeTable() {
  players_.clear();
  byName_.clear();
  shownOrder_.clear();
  tableMade_ = true;
}

std::vector<Player> RankManager::Ordered() const {
  std::vector<Player> out = players_;
  // The sort has to be stable, since equal racers keep the order of their first reports. On equal
  // laps, segment 5 with 40 to go ranks ahead of segment 4 with 2 to go.
  std::stable_sort(out.begin(), out.end(), [](const Player& a, const Player& b) {
    if (a.laps != b.laps) return a.laps > b.laps;
    if (a.activeWaypointIndex != b.activeWaypointIndex)
      return a.activeWaypointIndex > b.activeWaypointIndex;
    return a.distanceToWaypoint < b.distanceToWaypoint;
  });
  return out;
}

void RankManager::SetRank(const Player& player) {
  if (!tableMade_) {
    if (!warnedEarly_)
      engine::LogWarning("RankManager on '" + name() +
                         "': a report came before the board started; the table is made now");
    warnedEarly_ = true;
    MakeTable();
  }
  // The index stays valid because entries are replaced in place and never moved; a second report
  // under the same name overwrites the first.
  auto it = byName_.find(player.name);
  if (it == byName_.end()) {
    byName_.emplace(player.name, players_.size());
    players_.push_back(player);
  } else {
    players_[it->second] = player;
  }
  // This stands before the early return below, as a new lap need not change the order. Laps are
  // counted when completed, so 0 reads "LAP 1".
  if (lapText && !playerTextMesh.empty() && playerTextMesh[0] &&
      playerTextMesh[0]->gameObject()->name == player.name) {
    std::string lap = "LAP " + std::to_string(std::max(1, player.laps + 1));
    if (lapText->text != lap) lapText->text = std::move(lap);
  }
  const std::vector<Player> ordered = Ordered();
  // The texts follow the order alone: while it holds they already read right.
  bool same = ordered.size() == shownOrder_.size();
  for (size_t i = 0; same && i < ordered.size(); ++i) same = ordered[i].name == shownOrder_[i];
  if (same) return;
  shownOrder_.clear();
  for (const Player& p : ordered) shownOrder_.push_back(p.name);
  for (size_t i = 0; i < ordered.size(); ++i) {
    const int r = int(i) + 1;
    const Player& p = ordered[i];
    if (i < txtRanks.size()) {
      if (txtRanks[i]) txtRanks[i]->text = std::to_string(r) + " . " + p.name;
    } else if (!warnedLines_) {
      warnedLines_ = true;
      engine::LogWarning("RankManager on '" + name() + "': " + std::to_string(ordered.size()) +
                         " racers but " + std::to_string(txtRanks.size()) +
                         " leaderboard lines; the rest are not shown");
    }
    for (auto& label : playerTextMesh) {
      if (!label || label->gameObject()->name != p.name) continue;
      label->text = std::to_string(r);
      // The line quotes label 0, which may still hold its old rank while racers ahead of it are
      // handled. It is written again when label 0 gets its own rank, so it ends up right.
      if (Playerpositiontext && playerTextMesh[0])
        Playerpositiontext->text =
            "Pos " + playerTextMesh[0]->text + " / " + std::to_string(playerTextMesh.size());
    }
  }
}

HAULER_COMPONENT(RankManager) {
  t.Field("txtRanks", &RankManager::txtRanks)
      .Field("playerTextMesh", &RankManager::playerTextMesh)
      .Field("Playerpositiontext", &RankManager::Playerpositiontext)
      .Field("lapText", &RankManager::lapText)
      .Probe("order", [](const RankManager& m) {
        std::string s;
        for (const Player& p : m.Ordered()) s += (s.empty() ? "" : ", ") + p.ToString();
        return s;
      });
}

}  // namespace game
