/*
 * Turns one key press into a new binding. Listen records the action and raises the overlay,
 * LateUpdate passes on the next key, and KeyPressed cancels, refuses or rebinds, then saves and
 * redraws. The only state of a wait is listening_ and the frame it began; an empty listening_
 * means no wait. The bindings themselves live in engine::Bindings, and the rows just display them.
 */
#include "game/frontend/ControlsPage.h"

#include <map>

#include "engine/bindings.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/settings.h"
#include "engine/settings_file.h"
#include "engine/time.h"
#include "engine/ui/ui_focus.h"

namespace game {

namespace {
constexpr const char* kCancelKey = "Escape";
constexpr const char* kIdlePrompt = "Select an action, then press its new key";
// What the page shows for a gamepad control: the names players know from their pads.
std::string PadLabel(const std::string& name) {
  static const std::map<std::string, std::string> kLabels = {
      {"a", "A"},
      {"b", "B"},
      {"x", "X"},
      {"y", "Y"},
      {"back", "Back"},
      {"start", "Start"},
      {"guide", "Guide"},
      {"leftshoulder", "LB"},
      {"rightshoulder", "RB"},
      {"leftstick", "L stick press"},
      {"rightstick", "R stick press"},
      {"dpup", "D-pad up"},
      {"dpdown", "D-pad down"},
      {"dpleft", "D-pad left"},
      {"dpright", "D-pad right"},
      {"+lefttrigger", "LT"},
      {"+righttrigger", "RT"},
      {"-leftx", "L stick left"},
      {"+leftx", "L stick right"},
      {"-lefty", "L stick up"},
      {"+lefty", "L stick down"},
      {"-rightx", "R stick left"},
      {"+rightx", "R stick right"},
      {"-righty", "R stick up"},
      {"+righty", "R stick down"},
  };
  // A control without an entry appears under its raw name.
  auto it = kLabels.find(name);
  return it == kLabels.end() ? name : it->second;
}

}  // namespace

// Rows are redrawn on each showing because bindings may have changed while the page was hidden.
void ControlsPage::OnEnable() {
  Wait(false);
  Say(kIdlePrompt);
  Refresh();
}

// Hiding the page must end a wait, or the menu keys would stay held with nothing left to release
// them.
void ControlsPage::OnDisable() {
  Wait(false);
}

// Keeps the overlay and the hold on the menu keys in step. Turning it on does not set listening_,
// so Listen does that first; turning it off clears it.
void ControlsPage::Wait(bool on) {
  if (!on) listening_.clear();
  if (waiting) waiting->SetActive(on);
  // The menu keys stand aside while the page waits: any key, Return and arrows too, is the answer.
  engine::UiFocus::Get().Hold(on);
}

// A wait begun in frame 100 ignores keys in frames 100 and 101 and accepts one from frame 102 on.
void ControlsPage::LateUpdate() {
  // The key that pressed the row's button (Return on a focused row) is not the answer: it reads
  // as pressed in the frame after a press between frames, or in the frame of a press during one.
  if (!listening_.empty() && engine::Time::frameCount > listenFrame_ + 1 &&
      !engine::Input::keyPressed().empty())
    KeyPressed(engine::Input::keyPressed());
}

void ControlsPage::Open() {
  gameObject()->SetActive(true);
}

void ControlsPage::Close() {
  gameObject()->SetActive(false);
}

// An unknown action is logged and leaves the page as it was, including a wait already running.
void ControlsPage::Listen(std::string action) {
  const engine::ActionBinding* b = engine::Bindings::Get().Find(action);
  if (!b) {
    engine::LogWarning("controls page: no action named '" + action + "'");
    return;
  }
  listening_ = action;
  listenFrame_ = engine::Time::frameCount;
  Wait(true);
  if (waitingText) waitingText->text = "Press a key for " + b->label;
}

void ControlsPage::Cancel() {
  Wait(false);
  Say(kIdlePrompt);
}

void ControlsPage::KeyPressed(std::string key) {
  if (listening_.empty()) return;
  if (key == kCancelKey) {
    Cancel();
    return;
  }
  // Copied because Wait(false) clears listening_.
  const std::string action = listening_;
  Wait(false);
  // Listen stored this name only after Find had returned a binding for it.
  const std::string label = engine::Bindings::Get().Find(action)->label;
  // Checked before the name is used in any text, so an unusable one reaches neither the log nor
  // the prompt.
  if (!engine::UsableKeyName(key)) {
    engine::LogWarning("controls page: refused a key name that is not 1 to 40 bytes of UTF-8 text");
    Say("That key cannot be bound; pick another key");
    return;
  }
  // A refusal saves nothing, and the wait is already over: the player has to press the row's
  // button again.
  if (!engine::Bindings::Get().RebindKey(action, key)) {
    Say("'" + key + "' cannot be bound; pick another key");
    return;
  }
  Save();
  Refresh();
  Say(label + ": " + key);
}

// The wait ends first, so a later key press cannot change the bindings just reset.
void ControlsPage::ResetDefaults() {
  Wait(false);
  engine::Bindings::Get().ResetToDefaults();
  Save();
  Refresh();
  Say("Controls back to the defaults");
}

// Copies the bindings into the settings, then names just that section to be written.
void ControlsPage::Save() {
  engine::Settings::Get().Set("controls", engine::Bindings::Get().ToJson());
  engine::SaveSettings({"controls"});
}

// A row that is unset or has an unknown action is skipped and keeps the text it had; a missing
// text widget skips just that column.
void ControlsPage::Refresh() {
  for (auto& row : rows) {
    if (!row) continue;
    const engine::ActionBinding* b = engine::Bindings::Get().Find(row->action);
    if (!b) continue;
    if (row->label) row->label->text = b->label;
    if (row->keys) row->keys->text = engine::BindingText(b->keys);
    if (row->pad) {
      std::vector<std::string> labels;
      for (const std::string& p : b->pad) labels.push_back(PadLabel(p));
      row->pad->text = engine::BindingText(labels);
    }
  }
}

void ControlsPage::Say(const std::string& text) {
  if (prompt) prompt->text = text;
}

HAULER_COMPONENT(ControlsRow) {
  t.Field("action", &ControlsRow::action)
      .Field("label", &ControlsRow::label)
      .Field("keys", &ControlsRow::keys)
      .Field("pad", &ControlsRow::pad);
}

HAULER_COMPONENT(ControlsPage) {
  t.Field("rows", &ControlsPage::rows)
      .Field("prompt", &ControlsPage::prompt)
      .Field("waiting", &ControlsPage::waiting)
      .Field("waitingText", &ControlsPage::waitingText)
      .Op("Open", &ControlsPage::Open)
      .Op("Close", &ControlsPage::Close)
      .Op("Listen", &ControlsPage::Listen)
      .Op("Cancel", &ControlsPage::Cancel)
      .Op("ResetDefaults", &ControlsPage::ResetDefaults)
      .Op("KeyPressed", &ControlsPage::KeyPressed);
}

}  // namespace game
