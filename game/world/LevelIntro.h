#pragma once
// The camera introduction of a mission level: shows the intro objects, then switches the intro
// camera off, starts the objective chain and swaps the intro objects for the play objects.
// It removes itself at the end, so it runs once per scene load.
#include <vector>

#include "engine/component.h"
#include "engine/render_data/render_data.h"

namespace game {

class LevelIntro : public engine::Component {
 public:
  engine::Ref<engine::Camera> Cam;               // the intro camera
  std::vector<engine::GameObjectRef> ToEnable;   // intro objects
  std::vector<engine::GameObjectRef> ToDisable;  // play objects
  engine::GameObjectRef CamDummie;               // the camera's rig
  bool DontRotate = false;                       // copy the rig's rotation to the camera
  float delay = 0;                               // seconds of game time from activation to EndIt
  float enableDelay = 0;                         // seconds of game time from EndIt to EndItAgain
  // Shown while a level the player has completed before may have its intro skipped; its
  // full-screen button (Enter, A or a tap) calls Skip.
  engine::GameObjectRef skipPrompt;

  void OnEnable() override;
  // The prompt steps aside while a HUD dialog is up.
  void LateUpdate() override;

  void EndIt();
  void EndItAgain();
  void ChangeForLevel1();
  void ChangeForLevel3();
  // Replay only: every step still to come happens at once, in the order its timer would run it.
  void Skip();

 private:
  // The first child of props[1] on the player's truck (hidden during the level 6 intro).
  engine::GameObject* Level6Prop() const;
  bool CompletedBefore() const;

  bool skipOffered_ = false;  // this visit's intro may be skipped, until the hand-over
  float startedAt_ = 0;       // game time of the activation
  float endedAt_ = -1;        // game time EndIt ran, once it has
};

}  // namespace game
