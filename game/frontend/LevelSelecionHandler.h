#pragma once
// The mode panel and the three level grids: free driving, or the mission sequence in one of the
// environments (0 normal, 1 snow, 2 desert). The desert and snow buttons open once the normal
// set's unlock value reaches 11 and 21.
#include <vector>

#include "engine/component.h"
#include "engine/ui/widgets.h"

namespace game {

class LevelSelecionHandler : public engine::Component {
 public:
  std::vector<engine::GameObjectRef> Levels;  // grids by environment mode
  engine::GameObjectRef Modes;
  engine::GameObjectRef Desertmode, snowmode;  // first child: lock overlay
  engine::GameObjectRef loading;
  engine::Ref<engine::Text> coinsValue;

  void OnEnable() override;
  void Update() override;
  void FreeMode();
  void ChallangeMode(int modselect);
  void ModeSelected(int modselect);
};

}  // namespace game
