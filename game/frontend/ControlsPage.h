#pragma once
// The settings panel's controls page: one row per input action shows its keys and gamepad
// controls; a row's button makes the page wait for a key, which becomes the action's first key
// and is written to the settings file. Escape while waiting cancels. The rows are scene data
// (ControlsRow), so the page never builds widgets.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ui/widgets.h"

namespace game {

class ControlsRow : public engine::Component {
 public:
  std::string action;  // "throttle", "steerLeft", ... (engine/bindings.h)
  engine::Ref<engine::Text> label;
  engine::Ref<engine::Text> keys;
  engine::Ref<engine::Text> pad;
};

class ControlsPage : public engine::Component {
 public:
  std::vector<engine::Ref<ControlsRow>> rows;
  engine::Ref<engine::Text> prompt;  // what the last key did, or why it was refused
  // Shown over the page while it waits for a key: it says which action, takes a click as
  // cancel, and (having no back button) keeps Escape from closing the page below.
  engine::GameObjectRef waiting;
  engine::Ref<engine::Text> waitingText;

  void OnEnable() override;
  void OnDisable() override;
  // After every Update, so the back buttons still see the wait overlay in the frame of an Escape.
  void LateUpdate() override;

  // The page's own object shown and hidden (the settings panel's Controls and the page's Back).
  void Open();
  void Close();
  // Bound to each row's button with the row's action.
  void Listen(std::string action);
  void Cancel();
  // Every binding back to the defaults, saved.
  void ResetDefaults();
  // What the page does with a key pressed while it waits (LateUpdate feeds Input::keyPressed()).
  void KeyPressed(std::string key);

  // The action waiting for a key; empty when none.
  const std::string& listening() const { return listening_; }

 private:
  void Refresh();
  void Save();
  void Say(const std::string& text);
  void Wait(bool on);
  std::string listening_;
  int listenFrame_ = -1;
};

}  // namespace game
