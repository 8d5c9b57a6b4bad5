#pragma once
// On every truck: reacts to the trigger volumes it drives into by tag (finish line, crash
// zones, coins, nitrous pick-ups) and owns the truck's optional parts that the mission scripts
// show and hide (cargo sets, rear barrier, loading parts, camera view).
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/game_object.h"

namespace vehicle {
class CarController;
}  // namespace vehicle

namespace game {

class TriggerObject : public engine::Component {
 public:
  engine::GameObjectRef coinEffect;     // particle system and audio source
  engine::GameObjectRef trailorObject;  // trailer loading part (position tween)
  engine::GameObjectRef backHardel;     // rear barrier, shown with a cargo set
  engine::GameObjectRef Trailor;        // the trailer, with its rigid body
  engine::GameObjectRef scalerObject;   // truck loading part (position tween)
  engine::GameObjectRef cameraView;
  engine::GameObjectRef ObjectAnimate;  // intro animation object
  std::vector<engine::Ref<engine::AudioSource>> allAudioSource;
  std::vector<engine::GameObjectRef> props;  // cargo sets
  engine::GameObjectRef lapobject;
  bool IsOnce = true;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

  void MakeVehicleActive(int value);
  void MakeVehicleUnActive(int value);
  void SoundHangler(int state);
  void OffCamera();
  void OffAllSoubnds();
  void OffLapObject();
  void OffCoinEffect();
  // The crash-zone reaction (once per visit, exclusive with the finish line), also for a
  // vehicle that fell off the world in a mission and for a job car or the forklift the player
  // drove into a crash zone (CrashZoneSensor): that vehicle stops with the truck.
  void Crash();

 private:
  void StopVehicle();
  static void Silence(vehicle::CarController& car);
  engine::GameObject* Prop(int value, const char* op) const;
};

}  // namespace game
