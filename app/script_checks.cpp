// The checks of scenario scripts: `expect WHAT ...`.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/script.h"
#include "app/script_text.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/application.h"
#include "engine/registry.h"
#include "engine/scene_manager.h"
#include "engine/store/store.h"
#include "engine/time.h"
#include "engine/ui/widgets.h"

namespace app {

using engine::GameObject;

void ScriptRunner::Expect(const std::vector<std::string>& w) {
  auto& store = engine::Store::Get();
  const std::string& what = w[1];
  if (what == "active" || what == "inactive") {
    GameObject* g = object(w[2]);
    bool a = g->activeInHierarchy();
    Check(a == (what == "active"), w[2], what, a ? "active" : "inactive");
  } else if (what == "missing") {
    Check(engine::Engine::Get().Find(w[2]) == nullptr, w[2], "no object", "an object");
  } else if (what == "enabled" || what == "disabled") {
    bool e = component(w[2])->enabled();
    Check(e == (what == "enabled"), w[2], what, e ? "enabled" : "disabled");
  } else if (what == "text" || what == "text-contains") {
    GameObject* g = object(w[2]);
    auto* t = g->GetComponent<engine::Text>();
    if (!t) Fail("'" + w[2] + "' has no Text");
    bool ok = what == "text" ? t->text == w[3] : t->text.find(w[3]) != std::string::npos;
    Check(ok, w[2], (what == "text" ? "\"" : "text containing \"") + w[3] + "\"",
          "\"" + t->text + "\"");
  } else if (what == "field" || what == "near" || what == "above" || what == "below") {
    engine::Component* c = component(w[2]);
    const engine::FieldInfo* f = c->typeInfo() ? c->typeInfo()->FindReadable(w[3]) : nullptr;
    if (!f) Bad(std::string(c->typeName()) + " has no readable field '" + w[3] + "'");
    std::string actual = f->print(*c);
    if (what == "field") {
      Check(actual == w[4], w[2] + "." + w[3], "\"" + w[4] + "\"", "\"" + actual + "\"");
    } else if (what == "above" || what == "below") {
      float a = 0;
      if (!ToFloat(actual, a)) Fail(w[3] + " is not a number: " + actual);
      bool ok = what == "above" ? a > number(w[4]) : a < number(w[4]);
      Check(ok, w[2] + "." + w[3], what + " " + w[4], actual);
    } else {
      float a = 0;
      if (!ToFloat(actual, a)) Fail(w[3] + " is not a number: " + actual);
      Check(std::fabs(a - number(w[4])) <= number(w[5]), w[2] + "." + w[3], w[4] + " +- " + w[5],
            actual);
    }
  } else if (what == "store") {
    const std::string& key = w[3];
    if (w[2] == "int") {
      int a = store.GetInt(key, 0);
      Check(store.HasKey(key) && a == integer(w[4]), "store " + key, w[4],
            store.HasKey(key) ? std::to_string(a) : "absent");
    } else if (w[2] == "float") {
      float a = store.GetFloat(key, 0);
      Check(store.HasKey(key) && std::fabs(a - number(w[4])) < 1e-4f, "store " + key, w[4],
            store.HasKey(key) ? Fmt(a) : "absent");
    } else if (w[2] == "string") {
      std::string a = store.GetString(key, "");
      Check(store.HasKey(key) && a == w[4], "store " + key, "\"" + w[4] + "\"",
            store.HasKey(key) ? "\"" + a + "\"" : "absent");
    } else {
      Bad("expect store int|float|string KEY VALUE");
    }
  } else if (what == "timescale") {
    Check(std::fabs(engine::Time::timeScale - number(w[2])) < 1e-5f, "time scale", w[2],
          Fmt(engine::Time::timeScale));
  } else if (what == "log" || what == "no-log") {
    bool seen = engine::LogContains(w[2]);
    Check(seen == (what == "log"), "log",
          (what == "log" ? "a line containing \"" : "no line containing \"") + w[2] + "\"",
          seen ? "such a line" : "none");
  } else if (what == "invoking" || what == "not-invoking") {
    bool p = component(w[2])->IsInvoking(w[3]);
    Check(p == (what == "invoking"), w[2] + " " + w[3],
          what == "invoking" ? "pending" : "not pending", p ? "pending" : "not pending");
  } else if (what == "scene") {
    auto s = engine::SceneManager::GetActiveScene();
    int idx = -1;
    bool ok = ToInt(w[2], idx) ? s.buildIndex == idx : s.name == w[2];
    Check(ok, "active scene", w[2], std::to_string(s.buildIndex) + " (" + s.name + ")");
  } else if (what == "listener-volume") {
    Check(std::fabs(engine::AudioListener::volume() - number(w[2])) < 1e-4f, "listener volume",
          w[2], Fmt(engine::AudioListener::volume()));
  } else if (what == "playing" || what == "not-playing") {
    GameObject* g = object(w[2]);
    auto* s = g->GetComponent<engine::AudioSource>();
    if (!s) Fail("'" + w[2] + "' has no AudioSource");
    bool p = s->isPlaying() && s->isActiveAndEnabled();
    Check(p == (what == "playing"), w[2], what, p ? "playing" : "not playing");
  } else if (what == "position") {
    engine::Vec3 p = object(w[2])->transform.position();
    engine::Vec3 e{number(w[3]), number(w[4]), number(w[5])};
    Check(engine::Distance(p, e) <= number(w[6]), w[2] + " position",
          w[3] + " " + w[4] + " " + w[5], engine::ValueText(p));
  } else if (what == "file-contains") {
    auto path = engine::DataDir() / w[2];
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    bool ok = in.good() || !ss.str().empty();
    Check(ok && ss.str().find(w[3]) != std::string::npos, path.string(),
          "a file containing \"" + w[3] + "\"", ok ? "other contents" : "no file");
  } else if (what == "opened-url" || what == "no-opened-url") {
    const auto& urls = engine::Application::openedUrls();
    bool seen = std::any_of(urls.begin(), urls.end(), [&](const std::string& u) {
      return u.find(w[2]) != std::string::npos;
    });
    std::string all;
    for (auto& u : urls) all += (all.empty() ? "" : ", ") + u;
    Check(seen == (what == "opened-url"), "opened web addresses",
          (what == "opened-url" ? "an address containing \"" : "none containing \"") + w[2] + "\"",
          all.empty() ? "none" : all);
  } else if (what == "quit" || what == "no-quit") {
    bool q = engine::Application::quitRequested();
    Check(q == (what == "quit"), "quit", what == "quit" ? "requested" : "not requested",
          q ? "requested" : "not requested");
  }
}

}  // namespace app
