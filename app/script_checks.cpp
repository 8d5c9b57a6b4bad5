// The checks of scenario scripts: `expect WHAT ...`, their part of the command table.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/script.h"
#include "app/script_commands.h"
#include "app/script_text.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/application.h"
#include "engine/registry.h"
#include "engine/scene_manager.h"
#include "engine/store/store.h"
#include "engine/time.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/widgets.h"

namespace app {

using engine::GameObject;

namespace {

// "expect inactive" -> "inactive": what the check is after.
std::string What(const ScriptArgs& a) {
  // The commands come in pairs that share a handler, and this word tells the handler which of the
  // two was written.
  return a.name().substr(a.name().find(' ') + 1);
}

// Object fails the script when the path finds nothing, so "expect inactive" is not met by a
// missing object; that is what "expect missing" is for.
void ActiveState(ScriptRunner&, const ScriptArgs& a) {
  bool active = a.Object(0)->activeInHierarchy();
  Check(active == (What(a) == "active"), a[0], What(a), active ? "active" : "inactive");
}

// Asks the engine directly, because a.Object would fail on the very result this check wants.
void Missing(ScriptRunner&, const ScriptArgs& a) {
  Check(engine::Engine::Get().Find(a[0]) == nullptr, a[0], "no object", "an object");
}

// The component must exist under either word: a missing one fails the check, it does not count as
// disabled.
void EnabledState(ScriptRunner&, const ScriptArgs& a) {
  bool e = a.Component(0)->enabled();
  Check(e == (What(a) == "enabled"), a[0], What(a), e ? "enabled" : "disabled");
}

// "text" compares the whole string and "text-contains" looks for a part, both by exact characters,
// so case and spaces count. An empty PART is found in every text.
void TextIs(ScriptRunner&, const ScriptArgs& a) {
  auto* t = a.Object(0)->GetComponent<engine::Text>();
  if (!t) Fail("'" + a[0] + "' has no Text");
  bool whole = What(a) == "text";
  bool ok = whole ? t->text == a[1] : t->text.find(a[1]) != std::string::npos;
  Check(ok, a[0], (whole ? "\"" : "text containing \"") + a[1] + "\"", "\"" + t->text + "\"");
}

// A field or probe printed as text, as `expect field` compares it.
std::string FieldText(const ScriptArgs& a) {
  engine::Component* c = a.Component(0);
  const engine::FieldInfo* f = c->typeInfo() ? c->typeInfo()->FindReadable(a[1]) : nullptr;
  // An unknown field is a mistake in the script (status 2), not a failed check (status 1). It
  // shows up when the line runs, since validation before the run looks at argument counts and
  // numbers, not at field names.
  if (!f) Bad(std::string(c->typeName()) + " has no readable field '" + a[1] + "'");
  return f->print(*c);
}

// Hands back the printed text along with the number, so that a failure message shows the value as
// the field prints it.
float FieldNumber(const ScriptArgs& a, std::string& actual) {
  actual = FieldText(a);
  float v = 0;
  if (!ToFloat(actual, v)) Fail(a[1] + " is not a number: " + actual);
  return v;
}

// Compares text, not value: a field that prints as 1 does not equal 1.0 here. Numbers are better
// compared with "expect near".
void FieldIs(ScriptRunner&, const ScriptArgs& a) {
  std::string actual = FieldText(a);
  Check(actual == a[2], a[0] + "." + a[1], "\"" + a[2] + "\"", "\"" + actual + "\"");
}

void FieldNear(ScriptRunner&, const ScriptArgs& a) {
  std::string actual;
  float v = FieldNumber(a, actual);
  // The tolerance is inclusive: VALUE 2.5 with TOLERANCE 0.5 accepts 2 and 3 themselves.
  Check(std::fabs(v - a.Number(2)) <= a.Number(3), a[0] + "." + a[1], a[2] + " +- " + a[3], actual);
}

void FieldAboveBelow(ScriptRunner&, const ScriptArgs& a) {
  std::string actual;
  float v = FieldNumber(a, actual);
  // Both comparisons are strict, so a value equal to the limit fails "above" and "below" alike.
  bool ok = What(a) == "above" ? v > a.Number(2) : v < a.Number(2);
  Check(ok, a[0] + "." + a[1], What(a) + " " + a[2], actual);
}

// The first word picks the getter and how VALUE is read. The table can't know that type in
// advance, so VALUE is a plain word there and a malformed number is reported when the line runs.
void StoreIs(ScriptRunner&, const ScriptArgs& a) {
  auto& store = engine::Store::Get();
  const std::string& key = a[1];
  // The getters return a default for an absent key, so presence is tested apart: without it
  // "expect store int KEY 0" would pass on a key that was never written.
  bool has = store.HasKey(key);
  if (a[0] == "int") {
    int want = ParseInt(a[2], INT_MIN, INT_MAX, "VALUE");
    int v = store.GetInt(key, 0);
    Check(has && v == want, "store " + key, a[2], has ? std::to_string(v) : "absent");
  } else if (a[0] == "float") {
    float want = ParseNumber(a[2], -3e38, 3e38, "VALUE");
    float v = store.GetFloat(key, 0);
    // The tolerance is absolute. Near 10000 neighbouring floats lie about 0.001 apart, so from
    // there on it amounts to asking for the same float.
    Check(has && std::fabs(v - want) < 1e-4f, "store " + key, a[2], has ? Fmt(v) : "absent");
  } else if (a[0] == "string") {
    std::string v = store.GetString(key, "");
    Check(has && v == a[2], "store " + key, "\"" + a[2] + "\"", has ? "\"" + v + "\"" : "absent");
  } else {
    Bad("expect store int|float|string KEY VALUE");
  }
}

void TimeScaleIs(ScriptRunner&, const ScriptArgs& a) {
  Check(std::fabs(engine::Time::timeScale - a.Number(0)) < 1e-5f, "time scale", a[0],
        Fmt(engine::Time::timeScale));
}

void LogHas(ScriptRunner&, const ScriptArgs& a) {
  bool want = What(a) == "log";
  // Comparing the finding with the wish serves both words: "log" passes when the text was seen,
  // "no-log" when it was not.
  bool seen = engine::LogContains(a[0]);
  Check(seen == want, "log",
        (want ? "a line containing \"" : "no line containing \"") + a[0] + "\"",
        seen ? "such a line" : "none");
}

void Invoking(ScriptRunner&, const ScriptArgs& a) {
  bool want = What(a) == "invoking";
  // The component is looked up first, so "not-invoking" fails on a missing component and does not
  // pass for want of one.
  bool p = a.Component(0)->IsInvoking(a[1]);
  Check(p == want, a[0] + " " + a[1], want ? "pending" : "not pending",
        p ? "pending" : "not pending");
}

void SceneIs(ScriptRunner&, const ScriptArgs& a) {
  auto s = engine::SceneManager::GetActiveScene();
  int idx = -1;
  // A whole number is taken as a build index before names are tried, so a scene whose name is
  // itself a number can't be matched by that name here.
  bool ok = ToInt(a[0], idx) ? s.buildIndex == idx : s.name == a[0];
  Check(ok, "active scene", a[0], std::to_string(s.buildIndex) + " (" + s.name + ")");
}

void ListenerVolume(ScriptRunner&, const ScriptArgs& a) {
  Check(std::fabs(engine::AudioListener::volume() - a.Number(0)) < 1e-4f, "listener volume", a[0],
        Fmt(engine::AudioListener::volume()));
}

void Playing(ScriptRunner&, const ScriptArgs& a) {
  auto* s = a.Object(0)->GetComponent<engine::AudioSource>();
  // Without a source both words fail, so "not-playing" can't pass on an object that has no sound
  // to play.
  if (!s) Fail("'" + a[0] + "' has no AudioSource");
  // A source that still reports playing counts as silent while it is disabled or its object is
  // inactive.
  bool p = s->isPlaying() && s->isActiveAndEnabled();
  Check(p == (What(a) == "playing"), a[0], What(a), p ? "playing" : "not playing");
}

void Position(ScriptRunner&, const ScriptArgs& a) {
  // local-position: in the parent's space, e.g. where a trailer rides on its truck.
  bool local = What(a) == "local-position";
  const engine::Transform& t = a.Object(0)->transform;
  engine::Vec3 p = local ? t.localPosition() : t.position();
  engine::Vec3 e{a.Number(1), a.Number(2), a.Number(3)};
  // The tolerance is a straight-line distance, not one per axis: 3 off in X and 4 off in Z is 5
  // away and fails a tolerance of 4.
  Check(engine::Distance(p, e) <= a.Number(4), a[0] + " " + What(a), a[1] + " " + a[2] + " " + a[3],
        engine::ValueText(p));
}

// The file must lie inside the data folder, after symbolic links are followed too: a script is
// test input and reads nothing else on the machine.
std::filesystem::path InDataFolder(const std::string& name) {
  namespace fs = std::filesystem;
  fs::path relative(name);
  bool climbs = false;
  // Whole path parts are compared, so a file called "a..b" is allowed while "logs/../x" is
  // refused.
  for (const auto& part : relative) climbs |= part == "..";
  if (name.empty() || relative.is_absolute() || climbs)
    Bad("'" + name + "' must name a file inside the data folder (no absolute path, no '..')");
  std::error_code ec;
  fs::path base = fs::weakly_canonical(engine::DataDir(), ec);
  // The weakly canonical form follows links in the part of the path that exists and accepts a tail
  // that doesn't. That matters here, because a missing file is a valid case for both file checks.
  fs::path full = fs::weakly_canonical(engine::DataDir() / relative, ec);
  // Compares part by part, not as text: with the base /data, the path /data-old/x differs at its
  // second part and is refused, though its text begins with the same letters. Reaching the end of
  // the base means that every part of it matched.
  auto [end, rest] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
  if (ec || end != base.end()) Bad("'" + name + "' leads out of the data folder");
  return full;
}

void FileContains(ScriptRunner&, const ScriptArgs& a) {
  auto path = InDataFolder(a[0]);
  std::error_code ec;
  // With an error code given, a failed lookup yields false, so an unreadable path, like a folder,
  // is treated as a missing file. "file-lacks" then passes and "file-contains" fails with "no
  // file".
  bool exists = std::filesystem::is_regular_file(path, ec);
  std::string text;
  if (exists) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  // Every file holds the empty text; a missing file holds no text at all, not even that one.
  bool found = exists && text.find(a[1]) != std::string::npos;
  if (What(a) == "file-lacks") {
    Check(!found, path.string(), "a file without \"" + a[1] + "\"", "a file containing it");
    return;
  }
  Check(found, path.string(), "a file containing \"" + a[1] + "\"",
        exists ? "other contents" : "no file");
}

void OpenedUrl(ScriptRunner&, const ScriptArgs& a) {
  bool want = What(a) == "opened-url";
  const auto& urls = engine::Application::openedUrls();
  // One address containing the part is enough, wherever it stands in the list; the joined list
  // below serves the failure message.
  bool seen = std::any_of(urls.begin(), urls.end(),
                          [&](const std::string& u) { return u.find(a[0]) != std::string::npos; });
  std::string all;
  for (auto& u : urls) all += (all.empty() ? "" : ", ") + u;
  Check(seen == want, "opened web addresses",
        (want ? "an address containing \"" : "none containing \"") + a[0] + "\"",
        all.empty() ? "none" : all);
}

void QuitAsked(ScriptRunner&, const ScriptArgs& a) {
  bool want = What(a) == "quit";
  bool q = engine::Application::quitRequested();
  Check(q == want, "quit", want ? "requested" : "not requested", q ? "requested" : "not requested");
}

void Focused(ScriptRunner&, const ScriptArgs& a) {
  // Looked up before the focus is touched, so a wrong path is reported as a missing object and not
  // as wrong focus.
  engine::GameObject* want = a.Object(0);
  // The focus is brought up to date with a layout built now, then read. The size is the one Key
  // uses without a window; the two should stay equal so that a key press and its check work on the
  // same layout.
  engine::UiFocus::Get().Refresh(engine::UiLayout({1280, 720}));
  const engine::Component* f = engine::UiFocus::Get().focused();
  Check(f && f->gameObject() == want, "menu focus", a[0], f ? f->gameObject()->name : "none");
}

constexpr double kAny = kAnyNumber;

// Each row gives the name, the arguments in the order the handler indexes them, and the handler. A
// name is "expect" and exactly one more word, because FindScriptCommand joins just the first two
// words of a line. Moving an argument means changing its index in the handler too: "expect
// position" reads its tolerance as number 4. Tolerances start at 0, since no distance could meet a
// negative one.
const ScriptCommand kChecks[] = {
    {"expect active", {Word("PATH")}, ActiveState},
    {"expect inactive", {Word("PATH")}, ActiveState},
    {"expect missing", {Word("PATH")}, Missing},
    {"expect enabled", {Word("PATH#Type")}, EnabledState},
    {"expect disabled", {Word("PATH#Type")}, EnabledState},
    {"expect text", {Word("PATH"), Word("TEXT")}, TextIs},
    {"expect text-contains", {Word("PATH"), Word("PART")}, TextIs},
    {"expect field", {Word("PATH#Type"), Word("FIELD"), Word("VALUE")}, FieldIs},
    {"expect near",
     {Word("PATH#Type"), Word("FIELD"), Number("VALUE", -kAny, kAny), Number("TOLERANCE", 0, kAny)},
     FieldNear},
    {"expect above",
     {Word("PATH#Type"), Word("FIELD"), Number("VALUE", -kAny, kAny)},
     FieldAboveBelow},
    {"expect below",
     {Word("PATH#Type"), Word("FIELD"), Number("VALUE", -kAny, kAny)},
     FieldAboveBelow},
    {"expect store", {Word("int|float|string"), Word("KEY"), Word("VALUE")}, StoreIs},
    {"expect timescale", {Number("V", 0, 100)}, TimeScaleIs},
    {"expect log", {Word("PART")}, LogHas},
    {"expect no-log", {Word("PART")}, LogHas},
    {"expect invoking", {Word("PATH#Type"), Word("OPERATION")}, Invoking},
    {"expect not-invoking", {Word("PATH#Type"), Word("OPERATION")}, Invoking},
    {"expect scene", {Word("INDEX_OR_NAME")}, SceneIs},
    {"expect listener-volume", {Number("V", 0, 1)}, ListenerVolume},
    {"expect playing", {Word("PATH")}, Playing},
    {"expect not-playing", {Word("PATH")}, Playing},
    {"expect position",
     {Word("PATH"), Number("X", -kAny, kAny), Number("Y", -kAny, kAny), Number("Z", -kAny, kAny),
      Number("TOLERANCE", 0, kAny)},
     Position},
    {"expect local-position",
     {Word("PATH"), Number("X", -kAny, kAny), Number("Y", -kAny, kAny), Number("Z", -kAny, kAny),
      Number("TOLERANCE", 0, kAny)},
     Position},
    {"expect file-contains", {Word("FILE"), Word("PART")}, FileContains},
    {"expect file-lacks", {Word("FILE"), Word("PART")}, FileContains},
    {"expect opened-url", {Word("PART")}, OpenedUrl},
    {"expect no-opened-url", {Word("PART")}, OpenedUrl},
    {"expect focused", {Word("PATH")}, Focused},
    {"expect quit", {}, QuitAsked},
    {"expect no-quit", {}, QuitAsked},
};

}  // namespace

// The span points into a static array, so it stays valid after the call; ScriptCommands copies the
// rows from it.
std::span<const ScriptCommand> CheckCommands() {
  return kChecks;
}

}  // namespace app
