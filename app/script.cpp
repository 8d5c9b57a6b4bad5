#include "app/script.h"
#include "app/script_text.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/registry.h"
#include "engine/scene_manager.h"
#include "engine/store/store.h"
#include "engine/time.h"
#include "engine/ui/widgets.h"

namespace app {

using engine::Engine;
using engine::GameObject;

bool ParseScript(const std::string& text, std::vector<ScriptLine>& lines, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    ScriptLine line;
    line.number = number;
    line.text = raw;
    std::string word;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < raw.size(); ++i) {
      char c = raw[i];
      if (quoted) {
        if (c == '\\' && i + 1 < raw.size()) {
          word += raw[++i];
        } else if (c == '"') {
          quoted = false;
        } else {
          word += c;
        }
        continue;
      }
      if (c == '#' && !inWord) break;  // comment (a '#' inside a word is a component reference)
      if (c == '"') {
        quoted = inWord = true;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        if (inWord) line.words.push_back(word), word.clear(), inWord = false;
      } else {
        word += c;
        inWord = true;
      }
    }
    if (quoted) {
      error = "line " + std::to_string(number) + ": unterminated quote";
      return false;
    }
    if (inWord) line.words.push_back(word);
    if (!line.words.empty()) lines.push_back(std::move(line));
  }
  return true;
}

namespace {

// command -> {min, max} argument counts (after the command word; expect sub-commands included)
const std::map<std::string, std::pair<int, int>>& Commands() {
  static const std::map<std::string, std::pair<int, int>> c = {
      {"store", {1, 3}},      {"load", {1, 1}},   {"frames", {1, 1}}, {"seconds", {1, 1}},
      {"until", {3, 3}},      {"press", {1, 1}},  {"slider", {2, 2}}, {"call", {2, 3}},
      {"set-active", {2, 2}}, {"hold", {3, 3}},   {"input", {2, 2}},  {"contact", {3, 4}},
      {"timescale", {1, 1}},  {"expect", {1, 6}}, {"print", {1, 1}},  {"screenshot", {1, 1}},
  };
  return c;
}

const std::map<std::string, int>& ExpectArgs() {
  static const std::map<std::string, int> e = {
      {"active", 1},        {"inactive", 1}, {"missing", 1},         {"enabled", 1},
      {"disabled", 1},      {"text", 2},     {"text-contains", 2},   {"field", 3},
      {"near", 4},          {"above", 3},    {"below", 3},           {"store", 3},
      {"timescale", 1},     {"log", 1},      {"no-log", 1},          {"invoking", 2},
      {"not-invoking", 2},  {"scene", 1},    {"listener-volume", 1}, {"playing", 1},
      {"not-playing", 1},   {"position", 5}, {"file-contains", 2},   {"opened-url", 1},
      {"no-opened-url", 1}, {"quit", 0},     {"no-quit", 0},
  };
  return e;
}

}  // namespace

bool ScriptRunner::Validate(const std::vector<ScriptLine>& lines, std::string& error) const {
  for (auto& l : lines) {
    auto it = Commands().find(l.words[0]);
    int args = int(l.words.size()) - 1;
    if (it == Commands().end()) {
      error = "line " + std::to_string(l.number) + ": unknown command '" + l.words[0] + "'";
      return false;
    }
    if (args < it->second.first || args > it->second.second) {
      error = "line " + std::to_string(l.number) + ": '" + l.words[0] + "' takes " +
              std::to_string(it->second.first) +
              (it->second.first == it->second.second ? ""
                                                     : " to " + std::to_string(it->second.second)) +
              " arguments, got " + std::to_string(args);
      return false;
    }
    if (l.words[0] == "expect") {
      auto e = ExpectArgs().find(l.words[1]);
      if (e == ExpectArgs().end()) {
        error = "line " + std::to_string(l.number) + ": unknown check 'expect " + l.words[1] + "'";
        return false;
      }
      if (args - 1 != e->second) {
        error = "line " + std::to_string(l.number) + ": 'expect " + l.words[1] + "' takes " +
                std::to_string(e->second) + " arguments, got " + std::to_string(args - 1);
        return false;
      }
    }
  }
  return true;
}

void ScriptRunner::Fail(const std::string& message) const {
  throw Failure{1, message};
}
void ScriptRunner::Bad(const std::string& message) const {
  throw Failure{2, message};
}

void ScriptRunner::Check(bool ok, const std::string& what, const std::string& expected,
                         const std::string& actual) const {
  if (!ok) Fail(what + ": expected " + expected + ", got " + actual);
}

void ScriptRunner::RunFrames(int n) {
  float dt = 1.0f / float(fps_);
  for (int i = 0; i < n; ++i) {
    std::string before = engine::SceneManager::lastError();
    Engine::Get().Tick(dt);
    if (view_.showFrame && !view_.showFrame()) Bad("the window was closed");
    if (engine::SceneManager::lastError() != before)
      Bad("scene refused: " + engine::SceneManager::lastError());
  }
}

void ScriptRunner::RunSeconds(float s) {
  RunFrames(int(std::lround(s * float(fps_))));
}

int ScriptRunner::Run(const std::vector<ScriptLine>& lines) {
  std::string error;
  if (!Validate(lines, error)) {
    std::fprintf(stderr, "script: %s\n", error.c_str());
    return 2;
  }
  for (auto& l : lines) {
    current_ = &l;
    try {
      Execute(l);
    } catch (const Failure& f) {
      std::fprintf(stderr, "script line %d: %s\n  %s\n", l.number, l.text.c_str(),
                   f.message.c_str());
      return f.status;
    }
  }
  std::printf("script passed (%zu commands)\n", lines.size());
  return 0;
}

GameObject* ScriptRunner::object(const std::string& path) const {
  GameObject* g = Engine::Get().Find(path);
  if (!g) Fail("no object at '" + path + "'");
  return g;
}

engine::Component* ScriptRunner::component(const std::string& ref) const {
  size_t hash = ref.rfind('#');
  if (hash == std::string::npos) Bad("'" + ref + "' must name a component as PATH#Type");
  GameObject* g = object(ref.substr(0, hash));
  engine::Component* c = g->GetComponentByTypeName(ref.substr(hash + 1));
  if (!c) Fail("'" + g->name + "' has no component " + ref.substr(hash + 1));
  return c;
}

float ScriptRunner::number(const std::string& s) const {
  float f = 0;
  if (!ToFloat(s, f)) Bad("'" + s + "' is not a number");
  return f;
}

int ScriptRunner::integer(const std::string& s) const {
  int i = 0;
  if (!ToInt(s, i)) Bad("'" + s + "' is not a whole number");
  return i;
}

void ScriptRunner::Execute(const ScriptLine& l) {
  const auto& w = l.words;
  const std::string& cmd = w[0];
  auto& store = engine::Store::Get();

  if (cmd == "store") {
    if (w[1] == "clear" && w.size() == 2) return store.DeleteAll();
    if (w.size() != 4) Bad("store int|float|string KEY VALUE, or store clear");
    if (w[1] == "int") return store.SetInt(w[2], integer(w[3]));
    if (w[1] == "float") return store.SetFloat(w[2], number(w[3]));
    if (w[1] == "string") return store.SetString(w[2], w[3]);
    Bad("store type must be int, float or string");
  }
  if (cmd == "load") {
    int index = -1;
    if (!ToInt(w[1], index)) index = engine::SceneManager::BuildIndexOf(w[1]);
    if (index < 0) Bad("no scene '" + w[1] + "' in the build list");
    if (!engine::SceneManager::LoadImmediately(index))
      Bad("scene refused: " + engine::SceneManager::lastError());
    return RunFrames(1);
  }
  if (cmd == "frames") return RunFrames(integer(w[1]));
  if (cmd == "seconds") return RunSeconds(number(w[1]));
  if (cmd == "until") {
    bool wantActive = w[2] == "active";
    if (!wantActive && w[2] != "inactive") Bad("until PATH active|inactive MAXSECONDS");
    int maxFrames = int(std::lround(number(w[3]) * float(fps_)));
    for (int i = 0; i <= maxFrames; ++i) {
      GameObject* g = Engine::Get().Find(w[1]);
      if (g && g->activeInHierarchy() == wantActive) return;
      RunFrames(1);
    }
    Fail("'" + w[1] + "' did not become " + w[2] + " within " + w[3] + " s");
  }
  if (cmd == "press") {
    GameObject* g = object(w[1]);
    auto* b = g->GetComponent<engine::Button>();
    if (!b) Fail("'" + w[1] + "' has no Button");
    if (!g->activeInHierarchy()) Fail("button '" + w[1] + "' is inactive");
    if (!b->enabled()) Fail("button '" + w[1] + "' is disabled");
    if (!b->interactable) Fail("button '" + w[1] + "' is not interactable");
    b->Press();
    return;
  }
  if (cmd == "slider") {
    GameObject* g = object(w[1]);
    auto* s = g->GetComponent<engine::Slider>();
    if (!s) Fail("'" + w[1] + "' has no Slider");
    if (!g->activeInHierarchy() || !s->interactable) Fail("slider '" + w[1] + "' cannot be moved");
    s->SetValue(number(w[2]));
    return;
  }
  if (cmd == "call") {
    engine::Component* c = component(w[1]);
    engine::OpArg arg;
    if (w.size() == 4) {
      const std::string& a = w[3];
      if (a.rfind("int:", 0) == 0)
        arg = integer(a.substr(4));
      else if (a.rfind("float:", 0) == 0)
        arg = number(a.substr(6));
      else if (a.rfind("string:", 0) == 0)
        arg = a.substr(7);
      else if (a.rfind("object:", 0) == 0)
        arg = engine::GameObjectRef(object(a.substr(7)));
      else
        Bad("argument must be int:N, float:X, string:TEXT or object:PATH");
    }
    const engine::OpInfo* op = c->typeInfo() ? c->typeInfo()->FindOp(w[2]) : nullptr;
    if (!op) Bad(std::string(c->typeName()) + " has no operation '" + w[2] + "'");
    op->call(*c, arg);
    return;
  }
  if (cmd == "set-active") {
    object(w[1])->SetActive(w[2] == "true");
    return;
  }
  // The named buttons are pressed; every other input name is an axis (throttle, steer, lever...).
  auto setInput = [&](const std::string& name, float v) {
    if (name == engine::button::kHandbrake || name == engine::button::kNitrous ||
        name == engine::button::kPause || name == engine::button::kBack)
      engine::Input::SetButton(name, v != 0);
    else
      engine::Input::SetAxis(name, v);
  };
  if (cmd == "hold") {
    setInput(w[1], number(w[2]));
    RunSeconds(number(w[3]));
    setInput(w[1], 0);
    return;
  }
  if (cmd == "input") return setInput(w[1], number(w[2]));
  if (cmd == "contact") {
    int count = w.size() == 5 ? integer(w[4]) : 1;
    std::string kind = w[1];
    bool trigger = kind.rfind("trigger-", 0) == 0;
    bool collision = kind.rfind("collision-", 0) == 0;
    std::string phaseName = kind.substr(kind.find('-') + 1);
    engine::ContactPhase phase = phaseName == "enter"  ? engine::ContactPhase::Enter
                                 : phaseName == "stay" ? engine::ContactPhase::Stay
                                                       : engine::ContactPhase::Exit;
    if ((!trigger && !collision) ||
        (phaseName != "enter" && phaseName != "stay" && phaseName != "exit"))
      Bad("contact kind must be trigger-enter|trigger-stay|trigger-exit|collision-enter|...");
    auto colliderOf = [&](const std::string& path) {
      GameObject* g = object(path);
      auto* c = g->GetComponent<engine::Collider>();
      if (!c) Fail("'" + path + "' has no collider");
      return c;
    };
    for (int i = 0; i < count; ++i) {
      // Look the colliders up for every report: a report may destroy or replace them.
      engine::Collider* a = colliderOf(w[2]);
      engine::Collider* b = colliderOf(w[3]);
      if (trigger)
        engine::Physics::ReportTrigger(*a, *b, phase);
      else
        engine::Physics::ReportCollision(*a, *b, phase);
      // One report per fixed step, as the world gives them.
      float until = engine::Time::fixedTime + engine::Time::fixedDeltaTime;
      for (int guard = 0; engine::Time::fixedTime < until - 1e-6f && guard < 1000; ++guard) {
        if (engine::Time::timeScale <= 0) break;
        RunFrames(1);
      }
      if (engine::Time::timeScale <= 0) RunFrames(1);
    }
    return;
  }
  if (cmd == "timescale") {
    engine::Time::timeScale = number(w[1]);
    return;
  }
  if (cmd == "print") {
    std::printf("%s\n", w[1].c_str());
    return;
  }
  if (cmd == "screenshot") {
    if (!view_.screenshot) {
      engine::LogInfo("script: no window, so no screenshot " + w[1]);
      return;
    }
    view_.screenshot(w[1]);
    return RunFrames(1);
  }
  if (cmd != "expect") Bad("unknown command '" + cmd + "'");
  Expect(w);
}

}  // namespace app
