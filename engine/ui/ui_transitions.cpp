#include "engine/ui/ui_transitions.h"

#include <algorithm>

#include "engine/game_object.h"

namespace engine {

void UiTransitions::Update(const UiLayout& layout, double now, float seconds, float fromScale) {
  ++pass_;
  now_.clear();
  for (const UiNode& n : layout.nodes()) {
    if (!n.object->GetComponent<UiTransition>()) continue;
    auto [it, added] = shown_.try_emplace(n.object);
    // Absent at the last update (closed, or a new scene reusing the address): opens again now.
    if (added || it->second.seen != pass_ - 1) it->second.since = now;
    it->second.seen = pass_;
    float t = seconds > 0 ? float((now - it->second.since) / double(seconds)) : 1;
    t = std::clamp(t, 0.0f, 1.0f);
    // Ease out: fast at first, settling into place.
    float e = 1 - (1 - t) * (1 - t) * (1 - t);
    UiAppearance a;
    a.alpha = e;
    a.scale = t >= 1 ? 1 : fromScale + (1 - fromScale) * e;
    now_[n.object] = a;
  }
  std::erase_if(shown_, [&](const auto& kv) { return kv.second.seen != pass_; });
}

UiAppearance UiTransitions::Of(const GameObject* object) const {
  auto it = now_.find(object);
  return it == now_.end() ? UiAppearance{} : it->second;
}

}  // namespace engine
