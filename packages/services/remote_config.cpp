/*
 * Answers int and bool reads from one JSON object held in a static State. Start loads the stored
 * file first and then begins the fetch, and the getters call it themselves, so no set-up call is
 * needed. File text and fetched text both go through Apply, which swaps the values only after the
 * whole document has passed. A fetched document that passes is also written to the file for the
 * next run.
 */
#include "packages/services/remote_config.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/json_read.h"
#include "engine/log.h"
#include "engine/net/http.h"
#include "engine/safe_file.h"
#include "engine/settings.h"
#include "engine/store/store.h"

namespace services {
namespace {

struct State {
  bool started = false;
  bool fetching = false;
  nlohmann::json values = nlohmann::json::object();
  // Keys already warned about for the current document.
  std::set<std::string, std::less<>> warned;
};

State& S() {
  static State s;
  return s;
}

// The document's own faults (too large, not JSON, not an object); empty when it is good.
std::string Parse(std::string_view text, const std::string& source, nlohmann::json& out) {
  std::string error;
  engine::JsonLimits limits;
  limits.maxBytes = RemoteConfig::MaxBytes();
  limits.maxDepth = 16;
  auto doc = engine::ParseJsonBounded(text, source, error, limits);
  if (!doc) return error;
  if (!doc->is_object()) return source + ": not a JSON object of key: value";
  out = std::move(*doc);
  return {};
}

// Written whole or not at all: a failed or killed write keeps the previous file.
void WriteFile(const std::string& text) {
  std::string error;
  if (!engine::WriteFileAtomically(RemoteConfig::File(), text, error))
    engine::LogWarning("remote config: " + error + "; the values hold for this run only");
}

// The pointer leads into the stored document and is good only until Apply or Reset replaces it.
const nlohmann::json* Find(std::string_view key) {
  auto it = S().values.find(key);
  return it == S().values.end() ? nullptr : &*it;
}

void WarnOnce(std::string_view key, const std::string& text) {
  // insert reports true only for a key not yet in the set, so a value read every frame logs once.
  if (S().warned.insert(std::string(key)).second) engine::LogWarning(text);
}

}  // namespace

std::filesystem::path RemoteConfig::File() {
  return engine::DataDir() / "remote_config.json";
}

std::size_t RemoteConfig::MaxBytes() {
  int n = engine::Settings::Get().GetInt("remote_config.max_bytes", 64 * 1024);
  // Tested before the cast, because a negative number turned into size_t would become a huge cap.
  return n > 0 ? std::size_t(n) : 0;
}

bool RemoteConfig::Apply(std::string_view text, const std::string& source) {
  nlohmann::json doc;
  std::string fault = Parse(text, source, doc);
  if (!fault.empty()) {
    engine::LogWarning("remote config: " + fault + "; values kept");
    return false;
  }
  S().values = std::move(doc);
  // A new document may have faults of its own, so its keys may warn again.
  S().warned.clear();
  return true;
}

void RemoteConfig::Start() {
  State& s = S();
  if (s.started) return;
  // Set before the file and the fetch are tried, so a failure of either is not retried until
  // Reset.
  s.started = true;
  std::string text, error;
  // The file comes first so that reads have the stored values while the fetch is on its way. A
  // missing file is no fault and logs nothing.
  switch (engine::ReadFileCapped(File(), MaxBytes(), text, error)) {
    case engine::ReadResult::Ok:
      Apply(text, File().string());
      break;
    case engine::ReadResult::Refused:
      engine::LogWarning("remote config: " + error + "; using the defaults");
      break;
    case engine::ReadResult::Missing:
      break;
  }
  std::string url = engine::Settings::Get().GetString("remote_config.url", "");
  if (url.empty()) return;
  s.fetching = true;
  // The url is captured by copy because the answer comes after Start has returned.
  engine::HttpRequest::Get(url, [url](const engine::HttpRequest& r) {
    S().fetching = false;
    if (!r.error().empty()) {
      engine::LogWarning("remote config: fetch of " + url + " failed (" + r.error() +
                         "); using the stored values");
      return;
    }
    if (Apply(r.text(), url)) {
      // Written only once Apply has accepted the text, so a bad answer cannot replace a good
      // stored file.
      WriteFile(r.text());
      engine::LogInfo("remote config: values fetched from " + url);
    }
  });
}

int RemoteConfig::GetInt(std::string_view key, int def) {
  Start();
  const nlohmann::json* v = Find(key);
  if (!v) return def;
  if (v->is_number_integer()) {
    // Read wide and then range-checked, so 3000000000 gives the default instead of a wrapped int.
    // A value written as 3.0 is a float in the JSON library and does not get this far.
    long long n = v->get<long long>();
    if (n >= INT32_MIN && n <= INT32_MAX) return int(n);
  }
  WarnOnce(key, "remote config: '" + std::string(key) + "' should be a whole number, not " +
                    v->dump().substr(0, 40) + "; using " + std::to_string(def));
  return def;
}

bool RemoteConfig::GetBool(std::string_view key, bool def) {
  Start();
  const nlohmann::json* v = Find(key);
  if (!v) return def;
  // No conversion: 0, 1 and "true" count as the wrong type and give the default.
  if (v->is_boolean()) return v->get<bool>();
  WarnOnce(key, "remote config: '" + std::string(key) + "' should be true or false, not " +
                    v->dump().substr(0, 40) + "; using " + (def ? "true" : "false"));
  return def;
}

bool RemoteConfig::fetching() {
  return S().fetching;
}

void RemoteConfig::Reset() {
  S() = State{};
}

}  // namespace services
