/*
 * Maps each key to the first object that claimed it; a later object with that key is switched off
 * and destroyed. An engine reset hook empties the map.
 */
#include "engine/keep_one_copy.h"

#include <map>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"

namespace engine {
namespace {

std::map<std::string, GameObjectRef>& Kept() {
  static std::map<std::string, GameObjectRef> kept;
  return kept;
}

[[maybe_unused]] const bool kHooked = [] {
  Engine::Get().hooks.reset.push_back([] { Kept().clear(); });
  return true;
}();

}  // namespace

void KeepOneCopy::Awake() {
  // An empty key falls back to the object's name. A new key yields an empty entry, which this
  // object then claims.
  GameObjectRef& first = Kept()[key.empty() ? gameObject()->name : key];
  if (first && first.get() != gameObject()) {
    LogDebug("'" + gameObject()->name + "': one copy is already running; this one goes");
    gameObject()->SetActive(false);
    Destroy(gameObject());
    return;
  }
  first = gameObject();
}

HAULER_COMPONENT(KeepOneCopy) {
  t.Field("key", &KeepOneCopy::key);
}

}  // namespace engine
