#pragma once
// The race's ranking board: keeps every racer's latest report, orders them (most laps first on a
// lap circuit, then furthest segment, then nearest to its end, ties in the order the names first
// came in) and writes the leaderboard lines, the position labels over the racers, the player's
// "Pos" line and, where the scene gives one, the lap the player is on.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/render_data/text_mesh.h"
#include "engine/ui/widgets.h"
#include "game/world/Player.h"

namespace game {

class RankManager : public engine::Component {
 public:
  static inline engine::Ref<RankManager> instance;

  std::vector<engine::Ref<engine::Text>> txtRanks;
  std::vector<engine::Ref<engine::TextMesh>> playerTextMesh;
  engine::Ref<engine::Text> Playerpositiontext;
  // "LAP n" of the racer of label 0 (the player): the lap it drives, from 1.
  engine::Ref<engine::Text> lapText;

  void Awake() override;
  void Start() override;
  void SetRank(const Player& player);

  // The records in the board's order.
  std::vector<Player> Ordered() const;
  bool hasTable() const { return tableMade_; }

 private:
  void MakeTable();
  // Insertion order is the tie-break, so the table is a list with an index by name.
  std::vector<Player> players_;
  std::unordered_map<std::string, size_t> byName_;
  std::vector<std::string> shownOrder_;  // the racers in the order the texts show
  bool tableMade_ = false;
  bool warnedEarly_ = false;
  bool warnedLines_ = false;
};

}  // namespace game
