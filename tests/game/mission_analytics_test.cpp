// The analytics stand-in: one JSON line per progression event in the data folder, and a file
// that cannot be written costs a log line, never the game.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "game/mission/UIManagerObject.h"
#include "packages/services/analytics.h"
#include "tests/game/mission_fixture.h"

namespace game {
namespace {

using services::Analytics;
using services::ProgressionStatus;

std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
  return out;
}

class MissionAnalytics : public GameplaySceneTest {};

TEST_F(MissionAnalytics, EventsAreAppendedAsJsonLinesAndLogged) {
  engine::LogCapture log;
  Analytics::ProgressionEvent(ProgressionStatus::Start, "Mode 0 Level 3");
  Analytics::ProgressionEvent(ProgressionStatus::Complete, "Mode 0 Level 3");
  // Names are escaped: a quote or a line break cannot split or break a line.
  Analytics::ProgressionEvent(ProgressionStatus::Fail, "odd \"name\"\nwith a break");
  auto lines = Lines(dataDir() / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "progression");
  EXPECT_EQ(lines[0]["status"], "start");
  EXPECT_EQ(lines[1]["status"], "complete");
  EXPECT_EQ(lines[0]["name"], "Mode 0 Level 3");
  EXPECT_EQ(lines[2]["status"], "fail");
  EXPECT_EQ(lines[2]["name"], "odd \"name\"\nwith a break");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "progression complete \"Mode 0 Level 3\""));
  EXPECT_TRUE(Analytics::initialized());
}

TEST_F(MissionAnalytics, TheFileRollsOverAtItsLimitKeepingOneEarlierFile) {
  engine::Settings::Get().Set("analytics.maxFileBytes", 1000);
  const auto file = dataDir() / "analytics.jsonl";
  const auto earlier = dataDir() / "analytics.jsonl.1";
  for (int i = 0; i < 200; ++i)
    Analytics::ProgressionEvent(ProgressionStatus::Start, "Mode 0 Level " + std::to_string(i));
  engine::Settings::Get().Clear();
  EXPECT_LE(std::filesystem::file_size(file), 1000u);
  EXPECT_LE(std::filesystem::file_size(earlier), 1000u);
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "analytics.jsonl.2"));
  // The newest event is last in the file, the one before it last in the earlier file or above it.
  auto now = Lines(file), before = Lines(earlier);
  ASSERT_FALSE(now.empty());
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(now.back()["name"], "Mode 0 Level 199");
  int first = std::stoi(now.front()["name"].get<std::string>().substr(13));
  int lastBefore = std::stoi(before.back()["name"].get<std::string>().substr(13));
  EXPECT_EQ(lastBefore + 1, first) << "no event lost at the roll";
}

TEST_F(MissionAnalytics, AWriteFailureIsLoggedAndThePlayGoesOn) {
  // The data folder path runs through a plain file: nothing can be created below it.
  std::ofstream(dataDir() / "blocker") << "x";
  engine::SetDataDir(dataDir() / "blocker" / "data");
  int dropped = Analytics::eventsDropped();
  engine::LogCapture log;
  Mission(2, 1);
  LoadGameplay();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "analytics: cannot write"));
  EXPECT_EQ(Analytics::eventsDropped(), dropped + 1);

  auto* ui = UIManagerObject::instance.get();
  ASSERT_TRUE(ui);
  ui->DisableObjectivePanel();
  ui->ShowLevelFailAfter(0.5f, "Time up!");
  Seconds(0.6f);
  EXPECT_TRUE(ui->levelFailMenu->activeSelf());
  EXPECT_EQ(ui->LevelfailSetment->text, "Time up!");
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  EXPECT_EQ(Analytics::eventsDropped(), dropped + 2);
}

TEST_F(MissionAnalytics, EachPlayReportsStartThenItsEnd) {
  Mission(4, 2);
  LoadGameplay();
  auto* ui = UIManagerObject::instance.get();
  ui->ShowLevelComplete();
  auto lines = Lines(dataDir() / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["status"], "start");
  EXPECT_EQ(lines[1]["status"], "complete");
  EXPECT_EQ(lines[1]["name"], "Mode 2 Level 4");
}

}  // namespace
}  // namespace game
