#pragma once
// The gameplay scene's controller. At start it reads the stored choices, activates the chosen
// vehicle, and either places it at a random free-drive start with coins respawning every 8 s
// (free mode) or activates the chosen level, places the vehicle at the level's start pose and
// sets the environment's sky (mission mode). During play it counts the coins picked up.
#include <memory>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/ui/widgets.h"

namespace vehicle {
class ChaseCamera;
}  // namespace vehicle

namespace game {

class TriggerObject;

class LevelManger : public engine::Component {
 public:
  static inline engine::Ref<LevelManger> instance;

  std::vector<engine::GameObjectRef> Levels;   // level roots, by level index
  std::vector<engine::GameObjectRef> Players;  // vehicles, by vehicle number
  std::vector<int> reward;                     // coins per level, by level index
  engine::GameObjectRef selectPlayer;
  engine::GameObjectRef Level1Camera;
  std::vector<engine::GameObjectRef> playerposition;       // start poses, by level index
  std::vector<engine::GameObjectRef> carPositionFreeMode;  // free-mode start poses
  int currentLevel = 0;
  engine::GameObjectRef AllCoins;
  engine::GameObjectRef driveCamera;
  engine::GameObjectRef coinsShow;
  int coinsCounter = 0;
  engine::Ref<engine::Text> coinAdd;
  std::vector<std::shared_ptr<engine::Material>> skybox;  // 0 normal, 1 snow, 2 desert

  // The free start chosen at this visit, -1 in mission mode.
  int freeStartIndex = -1;

  void Start() override;

  void AddCoins(int coinstoAdd);
  void CallLevelComplete();
  void MakeCameraAnimate();

  // For scene bindings. ResetPlayer (FLIP) acts on the vehicle the player drives.
  void ResetPlayer();
  void MakeNocZero();
  void MakeKinamatic();
  void RemoveAudioSource();

  // Stored level number to level index: level - 1 below 11, else 0.

 private:
  engine::Routine CoinRespawn();
  void SetSky(int index);
  void PlaceVehicle(engine::GameObject* pose);
  TriggerObject* VehicleTrigger() const;
  vehicle::ChaseCamera* ChaseCam() const;
};

}  // namespace game
