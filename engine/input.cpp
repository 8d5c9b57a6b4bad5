/*
 * Keeps one shared input state that the feeding side writes and game code reads. Button changes
 * alter the held state at once but gather as pending edges, which BeginFrame publishes as down and
 * up for one frame. Axes and buttons are created when first set; reading an unknown one gives 0 or
 * false.
 */
#include "engine/input.h"

#include <cmath>
#include <string>

namespace engine {
namespace {
struct ButtonState {
  bool held = false, down = false, up = false;
  bool pendingDown = false, pendingUp = false;
};
struct State {
  // std::less<> lets a string_view be looked up without building a string.
  std::map<std::string, float, std::less<>> axes;
  std::map<std::string, ButtonState, std::less<>> buttons;
  Vec2 mouse;
  ButtonState mouseButtons[3];
  std::string keyPending, keyPressed;
  bool pointerInUse = true;
};
State& S() {
  static State s;
  return s;
}
// Only a change of state makes an edge, so repeated down reports do not fire again. A press and
// release between two frames leave both edges pending: the next frame sees down and up together
// with held false, and the tap is not lost.
void Press(ButtonState& b, bool down) {
  if (down && !b.held) b.pendingDown = true;
  if (!down && b.held) b.pendingUp = true;
  b.held = down;
}
void Advance(ButtonState& b) {
  b.down = b.pendingDown;
  b.up = b.pendingUp;
  b.pendingDown = b.pendingUp = false;
}
const ButtonState* Find(std::string_view name) {
  auto it = S().buttons.find(name);
  return it == S().buttons.end() ? nullptr : &it->second;
}
}  // namespace

float Input::GetAxis(std::string_view name) {
  auto it = S().axes.find(name);
  return it == S().axes.end() ? 0.0f : it->second;
}
bool Input::GetButton(std::string_view n) {
  auto* b = Find(n);
  return b && b->held;
}
bool Input::GetButtonDown(std::string_view n) {
  auto* b = Find(n);
  return b && b->down;
}
bool Input::GetButtonUp(std::string_view n) {
  auto* b = Find(n);
  return b && b->up;
}
Vec2 Input::mousePosition() {
  return S().mouse;
}
bool Input::GetMouseButton(int b) {
  return b >= 0 && b < 3 && S().mouseButtons[b].held;
}
bool Input::GetMouseButtonDown(int b) {
  return b >= 0 && b < 3 && S().mouseButtons[b].down;
}
bool Input::GetMouseButtonUp(int b) {
  return b >= 0 && b < 3 && S().mouseButtons[b].up;
}

void Input::SetAxis(std::string_view name, float value) {
  auto it = S().axes.find(name);
  if (it == S().axes.end()) it = S().axes.emplace(std::string(name), 0.0f).first;
  it->second = std::isnan(value) ? 0.0f : Clamp(value, -1.0f, 1.0f);  // NaN would reach physics
}
void Input::SetButton(std::string_view name, bool down) {
  auto it = S().buttons.find(name);
  if (it == S().buttons.end()) it = S().buttons.emplace(std::string(name), ButtonState{}).first;
  Press(it->second, down);
}
void Input::SetMousePosition(Vec2 p) {
  S().mouse = p;
}
void Input::SetMouseButton(int b, bool down) {
  if (b >= 0 && b < 3) Press(S().mouseButtons[b], down);
}
const std::string& Input::keyPressed() {
  return S().keyPressed;
}
// Several keys within one frame overwrite each other; the last one is kept.
void Input::PressKey(std::string name) {
  S().keyPending = std::move(name);
}
void Input::BeginFrame() {
  S().keyPressed = std::move(S().keyPending);
  // A moved-from string has unspecified content, so it is cleared to keep the key from showing up
  // again next frame.
  S().keyPending.clear();
  for (auto& [n, b] : S().buttons) Advance(b);
  for (auto& b : S().mouseButtons) Advance(b);
}
bool Input::pointerInUse() {
  return S().pointerInUse;
}
void Input::SetPointerInUse(bool inUse) {
  S().pointerInUse = inUse;
}

// Drops pending edges too, and sets the pointer back to in use.
void Input::Reset() {
  S() = State{};
}

}  // namespace engine
