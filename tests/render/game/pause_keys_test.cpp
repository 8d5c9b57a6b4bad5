// The gameplay scene in the desktop player, driven with synthetic SDL key events through the
// player's real event loop: Escape closes the statement, pauses the game and resumes it.
#include <gtest/gtest.h>

#include <map>

#include "engine/render/player.h"
#include "tests/render/game/gameplay_shot.h"

namespace shots {

// Presses and releases a key on given frames, and notes on other frames whether the game was
// paused (pause menu up and time stopped).
class KeyPresser : public engine::Component {
 public:
  std::map<int, SDL_Keycode> keys;
  std::vector<int> looks;
  std::map<int, bool> paused;
  void Update() override {
    ++frame_;
    for (int f : looks)
      if (f == frame_)
        paused[f] = GameplayInProcess::Obj("/Canvas/PauseMenu")->activeInHierarchy() &&
                    engine::Time::timeScale == 0;
    auto it = keys.find(frame_);
    if (it == keys.end()) return;
    SDL_Window* win = SDL_GL_GetCurrentWindow();
    shots::PushKeyTap(win, it->second);
  }

 private:
  int frame_ = 0;
};
HAULER_COMPONENT(KeyPresser) {}

namespace {

TEST(GameplayKeys, EscapeClosesTheStatementThenPausesAndResumes) {
  if (!engine::render::DisplayAvailable()) GTEST_SKIP() << "no display";
  GameplayInProcess game({{"Mode", std::string("challange")}, {"selectMode", 0}, {"LEVEL", 2}});
  ASSERT_TRUE(game.loaded()) << engine::SceneManager::lastError();
  ASSERT_TRUE(GameplayInProcess::Obj("/Canvas/ObjectivePanel")->activeInHierarchy());

  auto* keys = engine::Engine::Get().CreateObject("Keys")->AddComponent<KeyPresser>();
  // A key pressed and released in one frame's events still counts as one press.
  keys->keys = {{3, SDLK_ESCAPE}, {10, SDLK_ESCAPE}, {40, SDLK_ESCAPE}};
  keys->looks = {8, 35, 60};
  engine::render::PlayerOptions o;
  o.width = kW;
  o.height = kH;
  o.vsync = false;
  o.fixedStep = 1 / 60.0f;
  o.maxFrames = 70;
  ASSERT_EQ(engine::render::RunPlayer(o), 0);

  EXPECT_FALSE(GameplayInProcess::Obj("/Canvas/ObjectivePanel")->activeInHierarchy());
  EXPECT_FALSE(keys->paused[8]) << "the first Escape only closes the statement";
  EXPECT_TRUE(keys->paused[35]) << "the second Escape pauses";
  EXPECT_FALSE(keys->paused[60]) << "the third Escape resumes";
  EXPECT_FALSE(GameplayInProcess::Obj("/Canvas/PauseMenu")->activeInHierarchy());
  EXPECT_EQ(engine::Time::timeScale, 1);
}

}  // namespace
}  // namespace shots
