// The race ranking: the board's order and texts, the tracker's segment stepping along the
// waypoint path, the wrong-way notice, and the safe handling of a missing or short path.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "engine/log.h"
#include "game/world/RankManager.h"
#include "game/world/TrackPoint.h"
#include "game/world/WaypointsManager.h"
#include "tests/game/world_fixture.h"

namespace game {
namespace {

// The lines are found below the board and the labels from the scene's root. You comes first in
// playerTextMesh, which makes it label zero, the one the Pos line quotes.
const char* kBoard = R"({"name": "Board", "components": [{"type": "RankManager",
  "txtRanks": ["Lines/L0", "Lines/L1", "Lines/L2"], "playerTextMesh": ["/You", "/Red", "/Blue"],
  "Playerpositiontext": "Pos"}], "children": [
  {"name": "Lines", "children": [{"name": "L0", "components": [{"type": "Text"}]},
     {"name": "L1", "components": [{"type": "Text"}]}, {"name": "L2", "components": [{"type": "Text"}]}]},
  {"name": "Pos", "components": [{"type": "Text"}]}]},
  {"name": "You", "components": [{"type": "TextMesh"}]},
  {"name": "Red", "components": [{"type": "TextMesh"}]},
  {"name": "Blue", "components": [{"type": "TextMesh"}]})";

class Ranking : public WorldTest {
 protected:
  // Each call loads a new scene, so the ranking starts empty and a reference from an earlier call
  // is no longer valid. The frame lets the board start before it gets reports.
  RankManager& Board() {
    Load(kBoard);
    Frames(1);
    return *RankManager::instance;
  }
  static std::string Line(int i) {
    return Get<engine::Text>("/Board/Lines/L" + std::to_string(i))->text;
  }
};

TEST_F(Ranking, OrdersByIndexThenDistanceThenFirstArrival) {
  struct Case {
    const char* what;
    std::vector<Player> reports;
    std::vector<std::string> lines;
  };
  // The keys are index, then distance left, then first arrival. In the third case Blue reports
  // twice with equal keys and stays first, so a repeated report does not move a racer to the back.
  // In the last, Red goes from index 1 to 4 and overtakes Blue at 2, with no second entry for Red.
  const Case cases[] = {
      {"same segment: nearer its end ranks higher",
       {{"Red", 2, 30}, {"Blue", 2, 10}},
       {"1 . Blue", "2 . Red"}},
      {"a segment ahead ranks higher whatever the distances",
       {{"Red", 3, 90}, {"Blue", 2, 1}},
       {"1 . Red", "2 . Blue"}},
      {"equal keys keep the order the names first came in",
       {{"Blue", 1, 5}, {"Red", 1, 5}, {"Blue", 1, 5}},
       {"1 . Blue", "2 . Red"}},
      {"a later report replaces the racer's record",
       {{"Red", 1, 5}, {"Blue", 2, 5}, {"Red", 4, 5}},
       {"1 . Red", "2 . Blue"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new board for each case keeps the names and arrival order of the previous one out of the
    // result.
    RankManager& board = Board();
    for (const Player& p : c.reports) board.SetRank(p);
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(Line(int(i)), c.lines[i]);
  }
}

TEST_F(Ranking, LabelsAndThePosLineQuoteLabelZero) {
  RankManager& board = Board();
  // The reports come in as Red, You, Blue with indices 2, 1 and 0, so the ranks are 1, 2 and 3.
  // The labels are listed in another order, You first, so a label filled by position in the list
  // instead of by name would be wrong.
  board.SetRank({"Red", 2, 10});
  board.SetRank({"You", 1, 10});
  board.SetRank({"Blue", 0, 10});
  EXPECT_EQ(Get<engine::TextMesh>("/Red")->text, "1");
  EXPECT_EQ(Get<engine::TextMesh>("/You")->text, "2");
  EXPECT_EQ(Get<engine::TextMesh>("/Blue")->text, "3");
  // The 2 is the text of label zero, the one for You, and the 3 is the number of racers reported.
  EXPECT_EQ(Get<engine::Text>("/Board/Pos")->text, "Pos 2 / 3");
  // The text holds the index and the name; the distance is left out.
  EXPECT_EQ(Player({"Truck", 4, 1}).ToString(), "4__Truck");
}

TEST_F(Ranking, MoreRacersThanLinesAndAnEarlyReportAreSafe) {
  engine::LogCapture log;
  Load(kBoard);
  // Before the first frame the board has not started: the table is made for the report.
  RankManager::instance->SetRank({"Early", 0, 1});
  Frames(1);
  RankManager& board = *RankManager::instance;
  // These four are 2 m from the end and Early is 1 m, so Early must lead. With it they make five
  // racers for three lines, and the extra ones may not be written past the last line.
  for (const char* n : {"A", "B", "C", "D"}) board.SetRank({n, 0, 2});
  EXPECT_EQ(Line(0), "1 . Early") << "the early report is kept when the board starts";
  EXPECT_EQ(board.Ordered().size(), 5u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "before the board started"));
  // The warning names 4 because it is raised by the fourth racer, C; D then makes the table five
  // long.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "4 racers but 3 leaderboard lines"));
}

// A straight path along +z, a racer with a tracker and the board.
std::string Track(const std::string& waypoints, float racerZ, const char* tag = "Untagged",
                  float racerYaw = 0) {
  // The racer stands 3 m to the side of the path. The expected distances ignore that offset: at z
  // = 4 it has 6 m left to W1, where the straight line would be about 6.7 m.
  return std::string(kBoard) + R"(, {"name": "Path", "components": [{"type": "WaypointsManager"}],
    "children": [)" +
         waypoints + R"(]},
    {"name": "Notice", "active": false, "components": [{"type": "Text"}]},
    {"name": "You2", "tag": ")" +
         tag + R"(", "position": [3, 0, )" + std::to_string(racerZ) + R"(], "rotation": [0, )" +
         std::to_string(racerYaw) + R"(, 0],
     "components": [{"type": "TrackPoint", "wrongWayText": "/Notice"}]})";
}
// The waypoints are 10 m apart, so segment 0 runs from z = 0 to 10 and segment 1 from 10 to 20.
const std::string kThree = R"({"name": "W0", "position": [0, 0, 0]},
  {"name": "W1", "position": [0, 0, 10]}, {"name": "W2", "position": [0, 0, 20]})";

TEST_F(Ranking, TrackerStepsAlongThePath) {
  struct Case {
    const char* what;
    std::string waypoints;
    float z;
    int frames;
    int index;
    float distance;
  };
  // At z = 14 the racer is past W1. The first frame only moves the index to 1 and reports 0; the
  // second measures 20 - 14 = 6. At z = 40 the index climbs one waypoint at a time and must stop
  // at 2, the last one, so six frames leave time to run over the end if it did not.
  const Case cases[] = {
      {"mid segment 0", kThree, 4, 1, 0, 6},
      {"past waypoint 1: steps to segment 1 on one frame, reporting 0 left", kThree, 14, 1, 1, 0},
      {"settles on segment 1 a frame later", kThree, 14, 2, 1, 6},
      {"beyond the last waypoint: held there at distance 0", kThree, 40, 6, 2, 0},
      {"a single waypoint: index 0, distance 0", R"({"name": "W0", "position": [0, 0, 5]})", 9, 3,
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(Track(c.waypoints, c.z));
    Frames(c.frames);
    auto* tp = Get<TrackPoint>("/You2");
    EXPECT_EQ(tp->activeWaypointIndex, c.index);
    EXPECT_NEAR(tp->distanceToEndPoint, c.distance, 1e-3);
    // This racer is the only one reporting, so entry 0 is its record, and the board must hold the
    // same index as the tracker.
    EXPECT_EQ(RankManager::instance->Ordered().at(0).activeWaypointIndex, c.index);
  }
  EXPECT_TRUE(Obj("/TrackPoint_You2")) << "the marker object";
}

TEST_F(Ranking, AWaypointSwitchedOffDropsOutOnTheNextFrame) {
  Load(Track(kThree, 4));
  Frames(1);
  ASSERT_EQ(WaypointsManager::instance->waypoints.size(), 3u);
  Obj("/Path/W1")->SetActive(false);
  Frames(1);
  ASSERT_EQ(WaypointsManager::instance->waypoints.size(), 2u);
  // W2 moves down from position 2 to 1, so a waypoint's index is not fixed while waypoints are
  // being switched on and off.
  EXPECT_EQ(WaypointsManager::instance->waypoints[1]->name, "W2");
}

TEST_F(Ranking, EmptyPathAndIndexPastThePathWarnOnceAndReadNothingOutside) {
  engine::LogCapture log;
  Load(Track("", 4));
  // Three frames give the tracker three chances to warn, and the count below must still be one.
  Frames(3);
  EXPECT_TRUE(RankManager::instance->Ordered().empty()) << "no path: no report";
  int warnings = 0;
  for (auto& l : log.lines()) warnings += l.text.find("no waypoint path") != std::string::npos;
  EXPECT_EQ(warnings, 1);

  Load(Track(kThree, 4));
  // The index is set before the first frame, so the tracker's very first read would be outside the
  // three waypoints. It must be brought back to 2, the last valid index.
  Get<TrackPoint>("/You2")->activeWaypointIndex = 7;
  Frames(2);
  EXPECT_EQ(Get<TrackPoint>("/You2")->activeWaypointIndex, 2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "past the path of 3"));
}

// A square circuit of 100 m sides (400 m round), counter-clockwise from W0 at the origin, with
// two racers: "Ann" at (rx, rz) and "Bob" at (bx, bz).
std::string Circuit(float ax, float az, float bx = 50, float bz = 0) {
  auto racer = [](const char* name, float x, float z) {
    return std::string(R"(, {"name": ")") + name + R"(", "position": [)" + std::to_string(x) +
           ", 0, " + std::to_string(z) + R"(], "components": [{"type": "TrackPoint"}]})";
  };
  return std::string(kBoard) +
         R"(, {"name": "Loop", "components": [{"type": "WaypointsManager", "loop": true}],
    "children": [{"name": "W0", "position": [0, 0, 0]}, {"name": "W1", "position": [100, 0, 0]},
      {"name": "W2", "position": [100, 0, 100]}, {"name": "W3", "position": [0, 0, 100]}]})" +
         racer("Ann", ax, az) + racer("Bob", bx, bz);
}

class Circuits : public Ranking {
 protected:
  static TrackPoint* Ann() { return Get<TrackPoint>("/Ann"); }
  // Moves Ann in steps of at most 5 m through the given points, a frame for each step.
  static void DriveAnn(std::initializer_list<std::pair<float, float>> points) {
    for (auto [x, z] : points) {
      engine::Vec3 from = Obj("/Ann")->transform.position(), to{x, 0, z};
      int steps = std::max(1, int(engine::Distance(from, to) / 5.0f + 0.999f));
      for (int i = 1; i <= steps; ++i) {
        Obj("/Ann")->transform.SetPosition(from + (to - from) * (float(i) / float(steps)));
        Frames(1);
      }
    }
  }
};

TEST_F(Circuits, ARacerStartsWhereItStandsOnTheLoop) {
  struct Case {
    const char* what;
    float x, z;
    int index, laps;
  };
  const Case cases[] = {
      {"on the first side, just past the line", 10, 2, 0, 0},
      {"half way up the second side", 102, 50, 1, 0},
      {"on the third side: the loop's second half, still on its way to the line", 40, 98, 2, -1},
      {"just behind the line", 1, 15, 3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(Circuit(c.x, c.z));
    Frames(2);
    EXPECT_EQ(Ann()->activeWaypointIndex, c.index);
    EXPECT_EQ(Ann()->laps, c.laps);
  }
}

TEST_F(Circuits, LapsCountAtTheLineBothWaysAndRankFirst) {
  Load(Circuit(10, 0, 60, 0));
  Frames(2);
  EXPECT_EQ(Line(0), "1 . Bob") << "same lap, Bob further on";
  // Ann drives round once and a bit: one lap more than Bob, who stands 50 m further on.
  DriveAnn({{100, 0}, {100, 100}, {0, 100}, {0, 0}, {20, 0}});
  EXPECT_EQ(Ann()->laps, 1);
  EXPECT_EQ(Ann()->activeWaypointIndex, 0);
  EXPECT_EQ(Line(0), "1 . Ann");
  EXPECT_EQ(Line(1), "2 . Bob");
  // Back over the line the other way takes the lap off again.
  DriveAnn({{0, 0}, {0, 20}});
  EXPECT_EQ(Ann()->laps, 0);
  EXPECT_EQ(Ann()->activeWaypointIndex, 3);
  EXPECT_EQ(Line(0), "1 . Ann") << "lap 0 on the last side is still ahead of Bob's lap 0";
  DriveAnn({{0, 0},
            {30, 0},
            {100, 0},
            {100, 100},
            {0, 100},
            {0, 0},
            {100, 0},
            {100, 100},
            {0, 100},
            {0, 0},
            {5, 0}});
  EXPECT_EQ(Ann()->laps, 3);
}

TEST_F(Circuits, ACornerStandsStillAndAShortCutOffTheLoopHolds) {
  // Outside the corner at W1: as near to the first side as to the second.
  Load(Circuit(105, -5));
  Frames(2);
  const int index = Ann()->activeWaypointIndex;
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    EXPECT_EQ(Ann()->activeWaypointIndex, index);
  }
  // Through the middle of the square from the first side to the third: off the loop on the way
  // (held on the first side), then back on it the short way round, here backwards over the
  // line: the short cut costs a lap.
  Load(Circuit(30, 0));
  Frames(2);
  DriveAnn({{50, 50}});
  EXPECT_EQ(Ann()->activeWaypointIndex, 0);
  EXPECT_EQ(Ann()->laps, 0);
  DriveAnn({{50, 100}});
  EXPECT_EQ(Ann()->activeWaypointIndex, 2);
  EXPECT_EQ(Ann()->laps, -1);
}

TEST_F(Circuits, AnOpenPathKeepsItsRules) {
  // The same four waypoints without the loop: the racer starts on segment 0 and the last
  // waypoint is the end.
  std::string open = Circuit(102, 50);
  open.replace(open.find(R"("loop": true)"), 12, R"("loop": false)");
  Load(open);
  Frames(1);
  EXPECT_EQ(Ann()->laps, 0);
  EXPECT_EQ(Ann()->activeWaypointIndex, 1) << "steps on from segment 0, one a frame";
  Frames(5);
  EXPECT_EQ(Ann()->activeWaypointIndex, 1);
}

TEST_F(Ranking, WrongWayNoticeIsOneSidedAndOnlyInMissions) {
  struct Case {
    const char* mode;
    const char* tag;
    float racerYaw;  // the waypoints face yaw 0... 359 as given below
    float waypointYaw;
    bool shown;
  };
  // The difference is the waypoint's yaw minus the racer's, and the notice shows when it lies over
  // 90 and under 240. It is not wrapped: 100 - 300 stays -200, although the same turn written as
  // 160 would be inside the range.
  const Case cases[] = {
      {"challange", "Player", 0, 180, true},     // difference 180
      {"challange", "Player", 0, 91, true},      // just over 90
      {"challange", "Player", 0, 90, false},     // 90 is not over
      {"challange", "Player", 0, 240, false},    // 240 is not under
      {"challange", "Player", 300, 100, false},  // difference -200: one-sided, not shown
      {"challange", "Untagged", 0, 180, false},  // not the player's vehicle
      {"free", "Player", 0, 180, false},         // free mode never touches it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.tag + " " + std::to_string(c.waypointYaw));
    Mode(c.mode);
    // Only W0 is turned. The racer at z = 4 is on the first segment, so W0 is the waypoint its
    // heading is compared with, and the plain W1 30 m on just gives the path a second point.
    Load(Track(R"({"name": "W0", "rotation": [0, )" + std::to_string(c.waypointYaw) +
                   R"(, 0]}, {"name": "W1", "position": [0, 0, 30]})",
               4, c.tag, c.racerYaw));
    Frames(1);
    EXPECT_EQ(Obj("/Notice")->activeSelf(), c.shown);
  }
}

}  // namespace
}  // namespace game
