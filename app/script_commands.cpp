// The commands of scenario scripts (the checks are in script_checks.cpp) and the table machinery.
#include "app/script_commands.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "app/script.h"
#include "app/script_text.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/net/http.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/application.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/scene_manager.h"
#include "engine/screen.h"
#include "engine/store/store.h"
#include "engine/time.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/widgets.h"
#include "game/autopilot/Autopilot.h"

namespace app {

using engine::Engine;
using engine::GameObject;

// --- failures and shared readers ---

void Fail(const std::string& message) {
  // Status 1 is a check that did not hold. Throwing ends the handler at once, which lets ObjectAt
  // and the other readers return a result that callers use without a null test.
  throw ScriptFailure{1, message};
}
void Bad(const std::string& message) {
  // Status 2 is a mistake in the script itself. ValidateArgs catches the same exception and turns
  // it into an error text.
  throw ScriptFailure{2, message};
}
void Check(bool ok, const std::string& what, const std::string& expected,
           const std::string& actual) {
  if (!ok) Fail(what + ": expected " + expected + ", got " + actual);
}

namespace {
std::string Bound(double v) {
  char buf[32];
  // Six significant digits keep the message short: 86400 prints as it is, 1000000 as 1e+06.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
std::string RangeError(const std::string& word, double min, double max, const std::string& what) {
  return "'" + word + "' is out of range for " + what + " (" + Bound(min) + ".." + Bound(max) + ")";
}
}  // namespace

int ParseInt(const std::string& word, double min, double max, const std::string& what) {
  int v = 0;
  if (!ToInt(word, v)) Bad("'" + word + "' is not a whole number");
  // A double holds every 32-bit int exactly, so limits such as INT_MIN and INT_MAX compare without
  // rounding. Both ends are allowed.
  if (v < min || v > max) Bad(RangeError(word, min, max, what));
  return v;
}

float ParseNumber(const std::string& word, double min, double max, const std::string& what) {
  float v = 0;
  // Infinity and NaN are refused here because the range test below would let NaN through: it is
  // neither less than min nor greater than max.
  if (!ToFloat(word, v) || !std::isfinite(v)) Bad("'" + word + "' is not a number");
  if (v < min || v > max) Bad(RangeError(word, min, max, what));
  return v;
}

std::string ScriptCommand::usage() const {
  std::string u = name;
  for (size_t i = 0; i < args.size(); ++i) {
    // The optional arguments are the last ones. "store" has 3 with 2 optional, so index 1 and up
    // get brackets: store int|float|string|clear [KEY] [VALUE].
    bool opt = i >= args.size() - size_t(optional);
    u += opt ? std::string(" [") + args[i].name + "]" : std::string(" ") + args[i].name;
  }
  return u;
}

// The index must be below the number of words given: an optional argument that was left out has no
// word to read, so Contact and Call look at size() first. The limits are those of the command's
// table row, the same that ValidateArgs applied.
int ScriptArgs::Int(size_t i) const {
  const ArgSpec& a = command_.args[i];
  return ParseInt(words_[i], a.min, a.max, a.name);
}
float ScriptArgs::Number(size_t i) const {
  const ArgSpec& a = command_.args[i];
  return ParseNumber(words_[i], a.min, a.max, a.name);
}
GameObject* ScriptArgs::Object(size_t i) const {
  return ObjectAt(words_[i]);
}
engine::Component* ScriptArgs::Component(size_t i) const {
  return ComponentAt(words_[i]);
}

// Gives an object or throws, never null. The pointer is good for the moment: a frame or a report
// may destroy the object, so look it up again after one.
GameObject* ObjectAt(const std::string& path) {
  GameObject* g = Engine::Get().Find(path);
  if (!g) Fail("no object at '" + path + "'");
  return g;
}

engine::Component* ComponentAt(const std::string& ref) {
  // The last '#' splits the reference, so an object's own name may hold one: "Yard#2#Light" is the
  // Light component of "Yard#2".
  size_t hash = ref.rfind('#');
  if (hash == std::string::npos) Bad("'" + ref + "' must name a component as PATH#Type");
  GameObject* g = ObjectAt(ref.substr(0, hash));
  engine::Component* c = g->GetComponentByTypeName(ref.substr(hash + 1));
  if (!c) Fail("'" + g->name + "' has no component " + ref.substr(hash + 1));
  return c;
}

const std::vector<ScriptCommand>& ScriptCommands() {
  // Built on the first call and not changed afterwards, so the pointers that FindScriptCommand
  // returns into it stay valid for the rest of the run.
  static const std::vector<ScriptCommand> all = [] {
    std::vector<ScriptCommand> v(RunCommands().begin(), RunCommands().end());
    v.insert(v.end(), CheckCommands().begin(), CheckCommands().end());
    v.insert(v.end(), AdCommands().begin(), AdCommands().end());
    return v;
  }();
  return all;
}

const ScriptCommand* FindScriptCommand(const std::vector<std::string>& words, size_t& nameWords,
                                       std::string& error) {
  // The line must hold at least one word, as the first is read without a test.
  const std::string& first = words[0];
  bool check = first == "expect";
  if (check && words.size() < 2) {
    error = "'expect' needs a check, such as 'expect active PATH'";
    return nullptr;
  }
  std::string name = check ? first + " " + words[1] : first;
  for (const auto& c : ScriptCommands())
    if (c.name == name) {
      // Tells the caller how many words belong to the name: "expect active Yard" gives 2 and
      // leaves one argument, "press Yard" gives 1. It is left untouched when nothing matches. If
      // two rows had the same name, the earlier one would win, in the order of run commands,
      // checks, then ad commands.
      nameWords = check ? 2 : 1;
      return &c;
    }
  error = check ? "unknown check '" + name + "'" : "unknown command '" + name + "'";
  return nullptr;
}

bool ValidateArgs(const ScriptCommand& c, const std::vector<std::string>& args,
                  std::string& error) {
  // For "store" this gives 1 to 3 arguments, for "contact" 3 to 4, and for a command without
  // optional arguments exactly one count.
  int most = int(c.args.size()), least = most - c.optional, n = int(args.size());
  if (n < least || n > most) {
    error = "'" + c.name + "' takes " + std::to_string(least) +
            (least == most ? "" : " to " + std::to_string(most)) + " arguments, got " +
            std::to_string(n) + " (" + c.usage() + ")";
    return false;
  }
  try {
    ScriptArgs a(c, args);
    // The numbers are read for their errors and the results dropped, so nothing of the scene is
    // touched. Plain words pass unread: a wrong path, type or keyword such as "on|off" is found
    // when its handler runs.
    for (size_t i = 0; i < args.size(); ++i) {
      if (c.args[i].kind == ArgKind::Int) a.Int(i);
      if (c.args[i].kind == ArgKind::Number) a.Number(i);
    }
  } catch (const ScriptFailure& f) {
    error = "'" + c.name + "': " + f.message;
    return false;
  }
  return true;
}

// --- the commands ---

namespace {

// The named buttons are pressed; every other input name is an axis (throttle, steer, lever...).
void SetInput(const std::string& name, float v) {
  // A new button has to be added to this test, or it would be set as an axis. For a button any
  // value but 0 means pressed.
  if (name == engine::button::kHandbrake || name == engine::button::kNitrous ||
      name == engine::button::kPause || name == engine::button::kBack)
    engine::Input::SetButton(name, v != 0);
  else
    engine::Input::SetAxis(name, v);
}

void StoreValue(ScriptRunner&, const ScriptArgs& a) {
  auto& store = engine::Store::Get();
  // "clear" stands alone while the other forms need three words, which the table can express just
  // as 1 to 3 arguments. The exact counts are therefore tested here, and two words are always
  // refused.
  if (a[0] == "clear" && a.size() == 1) return store.DeleteAll();
  if (a.size() != 3) Bad("store int|float|string KEY VALUE, or store clear");
  if (a[0] == "int") return store.SetInt(a[1], ParseInt(a[2], INT_MIN, INT_MAX, "VALUE"));
  if (a[0] == "float") return store.SetFloat(a[1], ParseNumber(a[2], -3e38, 3e38, "VALUE"));
  if (a[0] == "string") return store.SetString(a[1], a[2]);
  Bad("store type must be int, float or string");
}

void Load(ScriptRunner& r, const ScriptArgs& a) {
  int index = -1;
  // A whole number is used as the build index directly; any other word is looked up as a scene
  // name. A negative result of either kind is refused below.
  if (!ToInt(a[0], index)) index = engine::SceneManager::BuildIndexOf(a[0]);
  if (index < 0) Bad("no scene '" + a[0] + "' in the build list");
  // Loads at once, not at the end of a frame, so a refusal can be reported on this line. The
  // single frame afterwards lets the new scene run before the next command looks at it.
  if (!engine::SceneManager::LoadImmediately(index))
    Bad("scene refused: " + engine::SceneManager::lastError());
  r.RunFrames(1);
}

void Until(ScriptRunner& r, const ScriptArgs& a) {
  bool wantActive = a[1] == "active";
  if (!wantActive && a[1] != "inactive") Bad("until PATH active|inactive MAXSECONDS");
  // 2.5 seconds at 60 fps are 150 frames. The loop tests before its first frame, so a state
  // already reached costs no time, and it tests once more after the 150th.
  int maxFrames = int(std::lround(a.Number(2) * float(r.fps())));
  for (int i = 0; i <= maxFrames; ++i) {
    // Looked up anew each time, because the object may be created or destroyed while waiting. A
    // missing object is neither active nor inactive, so waiting for "inactive" does not end when
    // the object disappears.
    GameObject* g = Engine::Get().Find(a[0]);
    if (g && g->activeInHierarchy() == wantActive) return;
    r.RunFrames(1);
  }
  Fail("'" + a[0] + "' did not become " + a[1] + " within " + a[2] + " s");
}

// Downloads answer in real time, not in frames: runs frames until none has been pending for ten
// frames in a row (a routine that starts the next one has had its chance).
void WaitDownloads(ScriptRunner& r, const ScriptArgs& a) {
  // The limit runs on the steady clock, which changes to the system time don't move. The frames
  // run meanwhile still advance the game.
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(a.Number(0));
  for (int idle = 0; idle < 10;) {
    if (std::chrono::steady_clock::now() > until)
      Fail("downloads still going after " + a[0] + " s");
    r.RunFrames(1);
    // One pending download sets the count back to 0, so the ten quiet frames must follow each
    // other. With nothing to download the command still takes ten frames.
    idle = engine::HttpRequest::pending() == 0 ? idle + 1 : 0;
    // Sleeps while something is pending, so that frames without a window to pace them don't spin
    // through the wait.
    if (idle == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Presses the button directly and asks nothing about what is drawn over it; Click tests that. Each
// reason for refusal has its own message, and all of them count as a failed check.
void Press(ScriptRunner&, const ScriptArgs& a) {
  GameObject* g = a.Object(0);
  auto* b = g->GetComponent<engine::Button>();
  if (!b) Fail("'" + a[0] + "' has no Button");
  if (!g->activeInHierarchy()) Fail("button '" + a[0] + "' is inactive");
  if (!b->enabled()) Fail("button '" + a[0] + "' is disabled");
  if (!b->interactable) Fail("button '" + a[0] + "' is not interactable");
  b->Press();
}

// Sets the value without a pointer, so this is the command for sliders; Click turns them away and
// names it.
void MoveSlider(ScriptRunner&, const ScriptArgs& a) {
  GameObject* g = a.Object(0);
  auto* s = g->GetComponent<engine::Slider>();
  if (!s) Fail("'" + a[0] + "' has no Slider");
  if (!g->activeInHierarchy() || !s->interactable) Fail("slider '" + a[0] + "' cannot be moved");
  s->SetValue(a.Number(1));
}

void Call(ScriptRunner&, const ScriptArgs& a) {
  engine::Component* c = a.Component(0);
  // Keeps its default when the line gives no third word; ArgMismatch then decides whether the
  // operation can do without an argument.
  engine::OpArg arg;
  if (a.size() == 3) {
    const std::string& w = a[2];
    // rfind from position 0 tests for a prefix, and substr drops it: "int:5" becomes the number 5,
    // while "string:" passes an empty text.
    if (w.rfind("int:", 0) == 0)
      arg = ParseInt(w.substr(4), INT_MIN, INT_MAX, "int:N");
    else if (w.rfind("float:", 0) == 0)
      arg = ParseNumber(w.substr(6), -kAnyNumber, kAnyNumber, "float:X");
    else if (w.rfind("string:", 0) == 0)
      arg = w.substr(7);
    else if (w.rfind("object:", 0) == 0)
      arg = engine::GameObjectRef(ObjectAt(w.substr(7)));
    else
      Bad("argument must be int:N, float:X, string:TEXT or object:PATH");
  }
  const engine::OpInfo* op = c->typeInfo() ? c->typeInfo()->FindOp(a[1]) : nullptr;
  if (!op) Bad(std::string(c->typeName()) + " has no operation '" + a[1] + "'");
  // An empty answer means the argument fits. The test must come before the call, so that a wrong
  // kind of argument ends as a script error and does not reach the operation.
  if (std::string why = engine::ArgMismatch(op->arg, arg, true); !why.empty())
    Bad(std::string(c->typeName()) + "." + a[1] + " " + why);
  op->call(*c, arg);
}

void SetActive(ScriptRunner&, const ScriptArgs& a) {
  // The word is checked before the object is looked up, so a misspelled word gives status 2 even
  // where the path is wrong as well.
  if (a[1] != "true" && a[1] != "false") Bad("set-active PATH true|false");
  a.Object(0)->SetActive(a[1] == "true");
}

// Puts an object (a camera for a look over a level) at a world position and rotation.
void Place(ScriptRunner&, const ScriptArgs& a) {
  engine::Transform& t = a.Object(0)->transform;
  t.SetPosition({a.Number(1), a.Number(2), a.Number(3)});
  t.SetRotation(engine::FromEuler({a.Number(4), a.Number(5), a.Number(6)}));
}

void Hold(ScriptRunner& r, const ScriptArgs& a) {
  SetInput(a[0], a.Number(1));
  r.RunSeconds(a.Number(2));
  // The input goes back to 0, not to the value it had before. To leave an input set across several
  // commands, use "input".
  SetInput(a[0], 0);
}

void Contact(ScriptRunner& r, const ScriptArgs& a) {
  int count = a.size() == 4 ? a.Int(3) : 1;
  const std::string& kind = a[0];
  bool trigger = kind.rfind("trigger-", 0) == 0;
  bool collision = kind.rfind("collision-", 0) == 0;
  // "trigger-enter" gives "enter". A word without a dash comes through whole, since npos + 1 wraps
  // to 0, and is then refused for its missing prefix.
  std::string phaseName = kind.substr(kind.find('-') + 1);
  // An unknown phase becomes Exit for a moment; the test below refuses it before anything is
  // reported.
  engine::ContactPhase phase = phaseName == "enter"  ? engine::ContactPhase::Enter
                               : phaseName == "stay" ? engine::ContactPhase::Stay
                                                     : engine::ContactPhase::Exit;
  if ((!trigger && !collision) ||
      (phaseName != "enter" && phaseName != "stay" && phaseName != "exit"))
    Bad("contact kind must be trigger-enter|trigger-stay|trigger-exit|collision-enter|...");
  auto colliderOf = [&](const std::string& path) {
    GameObject* g = ObjectAt(path);
    auto* c = g->GetComponent<engine::Collider>();
    if (!c) Fail("'" + path + "' has no collider");
    return c;
  };
  for (int i = 0; i < count; ++i) {
    // Look the colliders up for every report: a report may destroy or replace them.
    engine::Collider* ca = colliderOf(a[1]);
    engine::Collider* cb = colliderOf(a[2]);
    if (trigger)
      engine::Physics::ReportTrigger(*ca, *cb, phase);
    else
      engine::Physics::ReportCollision(*ca, *cb, phase);
    // One report per fixed step, as the world gives them.
    float until = engine::Time::fixedTime + engine::Time::fixedDeltaTime;
    // Runs frames until the fixed clock has moved on by one step. With a step of 0.02 s and frames
    // of 1/60 s that takes one or two frames. The small margin absorbs float rounding, and the
    // guard ends the loop after 1000 frames if the clock hardly moves.
    for (int guard = 0; engine::Time::fixedTime < until - 1e-6f && guard < 1000; ++guard) {
      // At time scale 0 the fixed clock stands still and the loop would run to its guard. The test
      // is made before each frame, as a report or a frame may itself pause the game.
      if (engine::Time::timeScale <= 0) break;
      r.RunFrames(1);
    }
    // While paused each report still gets a frame, so repeated reports don't all fall into the
    // same one.
    if (engine::Time::timeScale <= 0) r.RunFrames(1);
  }
}

void Screenshot(ScriptRunner& r, const ScriptArgs& a) {
  // Without a window the command is logged and passed over, so one script can run in both ways
  // without failing here.
  if (!r.view().screenshot) {
    engine::LogInfo("script: no window, so no screenshot " + a[0]);
    return;
  }
  // This asks for the picture and the next frame shown is the one written, so a frame has to run
  // after it.
  r.view().screenshot(a[0]);
  r.RunFrames(1);
}

// A menu key as a keyboard player presses it: through the window's own key events when the
// script plays in one, else straight to the menu focus with the layout of a 1280 x 720 window.
void Key(ScriptRunner& r, const ScriptArgs& a) {
  // The gamepad names lead to the same menu keys, so without a window "pad-a" and "enter" do the
  // same. In a window the word itself is handed on, and the view can tell them apart.
  static const std::pair<const char*, engine::NavKey> kKeys[] = {
      {"up", engine::NavKey::Up},         {"down", engine::NavKey::Down},
      {"left", engine::NavKey::Left},     {"right", engine::NavKey::Right},
      {"enter", engine::NavKey::Submit},  {"escape", engine::NavKey::Cancel},
      {"pad-up", engine::NavKey::Up},     {"pad-down", engine::NavKey::Down},
      {"pad-left", engine::NavKey::Left}, {"pad-right", engine::NavKey::Right},
      {"pad-a", engine::NavKey::Submit},  {"pad-b", engine::NavKey::Cancel},
  };
  const engine::NavKey* key = nullptr;
  for (auto& k : kKeys)
    if (a[0] == k.first) key = &k.second;
  // Tested before either route is taken, so an unknown name is refused in a window too.
  if (!key)
    Bad("key must be up, down, left, right, enter, escape or a gamepad's pad-up, pad-down, "
        "pad-left, pad-right, pad-a, pad-b");
  if (r.view().key) {
    r.view().key(a[0]);
  } else {
    engine::UiFocus::Get().Key(engine::UiLayout({1280, 720}), *key);
  }
  r.RunFrames(2);
}

// A left click at the centre of a widget, as a mouse player makes it: it must reach that widget
// (not one drawn over it). In a window it is a real mouse event.
void Click(ScriptRunner& r, const ScriptArgs& a) {
  GameObject* g = a.Object(0);
  // Laid out at the window's size, so the event lands where the widget is drawn.
  engine::UiLayout layout({float(engine::Screen::width), float(engine::Screen::height)});
  const engine::UiNode* n = layout.Find(g);
  if (!n || !g->activeInHierarchy()) Fail("'" + a[0] + "' is not on screen");
  const engine::Vec2 at = n->screen.center();
  engine::Button* reached = layout.ButtonAt(at);
  engine::Slider* slider = layout.SliderAt(at);
  // The null test matters: for a widget without a button, with none under the point, both sides
  // are null and would count as equal.
  if (reached != g->GetComponent<engine::Button>() || !reached) {
    if (slider && slider->gameObject() == g) Fail("'" + a[0] + "' is a slider; use slider");
    Fail("a click at the centre of '" + a[0] + "' reaches " +
         (reached ? "'" + reached->gameObject()->name + "'" : std::string("no button")));
  }
  if (r.view().click) {
    r.view().click(at);
  } else {
    engine::UiFocus::Get().Hover(layout, reached);
    // A button that can't be clicked is still reached, so the command goes on without pressing it
    // and without failing. Press, by contrast, fails on a disabled button.
    if (engine::ButtonClickable(*reached)) reached->Press();
  }
  r.RunFrames(2);
}

// The window loses or regains the input focus: in a window as the window system's event, else
// straight to the platform interface.
void Focus(ScriptRunner& r, const ScriptArgs& a) {
  // The word is checked first, because the comparison below would take any other word for "lost".
  if (a[0] != "lost" && a[0] != "gained") Bad("focus lost|gained");
  const bool focused = a[0] == "gained";
  if (r.view().focus)
    r.view().focus(focused);
  else
    engine::Application::SetFocused(focused);
  r.RunFrames(2);
}

// A script runs at most this many frames in one command (a day at 60 fps would be 5,184,000).
constexpr double kMaxFrames = 1e6;
// Limits the arguments given in seconds. In Until a full day at 60 fps comes to 5,184,000 frames,
// well within an int.
constexpr double kMaxSeconds = 86400;

// Each row gives the name, the arguments, the handler and, where some may be left out, how many of
// the last ones. Handlers read arguments by position, so the order here and the indices there must
// change together. A name is a single word, since two are joined just after "expect". The limit of
// "seed" is the largest int, because the value is read as one before it is widened.
const ScriptCommand kRunCommands[] = {
    {"store", {Word("int|float|string|clear"), Word("KEY"), Word("VALUE")}, StoreValue, 2},
    {"load", {Word("SCENE")}, Load},
    {"frames",
     {Int("N", 0, kMaxFrames)},
     [](ScriptRunner& r, const ScriptArgs& a) { r.RunFrames(a.Int(0)); }},
    {"seconds",
     {Number("S", 0, kMaxSeconds)},
     [](ScriptRunner& r, const ScriptArgs& a) { r.RunSeconds(a.Number(0)); }},
    {"until", {Word("PATH"), Word("active|inactive"), Number("MAXSECONDS", 0, kMaxSeconds)}, Until},
    {"wait-downloads", {Number("MAXSECONDS", 0, kMaxSeconds)}, WaitDownloads},
    {"press", {Word("PATH")}, Press},
    {"slider", {Word("PATH"), Number("VALUE", -kAnyNumber, kAnyNumber)}, MoveSlider},
    {"call", {Word("PATH#Type"), Word("OPERATION"), Word("ARG")}, Call, 1},
    {"set-active", {Word("PATH"), Word("true|false")}, SetActive},
    {"place",
     {Word("PATH"), Number("X", -kAnyNumber, kAnyNumber), Number("Y", -kAnyNumber, kAnyNumber),
      Number("Z", -kAnyNumber, kAnyNumber), Number("RX", -kAnyNumber, kAnyNumber),
      Number("RY", -kAnyNumber, kAnyNumber), Number("RZ", -kAnyNumber, kAnyNumber)},
     Place},
    {"hold",
     {Word("INPUT"), Number("VALUE", -kAnyNumber, kAnyNumber), Number("SECONDS", 0, kMaxSeconds)},
     Hold},
    {"input",
     {Word("INPUT"), Number("VALUE", -kAnyNumber, kAnyNumber)},
     [](ScriptRunner&, const ScriptArgs& a) { SetInput(a[0], a.Number(1)); }},
    {"contact",
     {Word("KIND"), Word("PATH_A"), Word("PATH_B"), Int("N", 0, kMaxFrames)},
     Contact,
     1},
    {"timescale",
     {Number("V", 0, 100)},
     [](ScriptRunner&, const ScriptArgs& a) { engine::Time::timeScale = a.Number(0); }},
    {"print",
     {Word("TEXT")},
     [](ScriptRunner&, const ScriptArgs& a) {
       std::printf("%s\n", a[0].c_str());
       std::fflush(stdout);  // a watching tool sees each line when it is printed
     }},
    {"screenshot", {Word("FILE")}, Screenshot},
    {"key", {Word("up|down|left|right|enter|escape|pad-up|...|pad-a|pad-b")}, Key},
    {"click", {Word("PATH")}, Click},
    {"focus", {Word("lost|gained")}, Focus},
    {"seed",
     {Int("N", 0, 2147483647.0)},
     [](ScriptRunner&, const ScriptArgs& a) { engine::Random::Seed(uint64_t(a.Int(0))); }},
    {"autopilot",
     {Word("on|off")},
     [](ScriptRunner&, const ScriptArgs& a) {
       if (a[0] == "on")
         game::Autopilot::Engage();
       else if (a[0] == "off")
         game::Autopilot::Disengage();
       else
         Bad("autopilot on|off");
     }},
};

}  // namespace

// Points into the static table above, so the span outlives the call, and the begin and end that
// ScriptCommands takes from two calls belong to the same array.
std::span<const ScriptCommand> RunCommands() {
  return kRunCommands;
}

}  // namespace app
