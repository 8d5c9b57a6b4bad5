/*
 * Passes a component's requests on to the one Engine, which holds the delayed calls and routines,
 * so the component itself keeps little more than flags and its owner. Enabling and starting a
 * routine first check that the owner is in the world; delayed calls are queued without that check.
 */
#include "engine/component.h"

#include "engine/component_pool.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/routine.h"
#include "engine/time.h"

namespace engine {

Component::~Component() = default;

void* Component::operator new(std::size_t size) {
  return AllocateComponent(size);
}
// The size must match the one given to new, since it picks the pool's free list.
void Component::operator delete(void* memory, std::size_t size) noexcept {
  FreeComponent(memory, size);
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Outside the world only the flag changes; Refresh reads it once the tree is adopted.
  if (owner_ && owner_->inWorld_) Engine::Get().OnEnabledChanged(this);
}

std::string_view Component::typeName() const {
  return type_ ? std::string_view(type_->name) : "?";
}

void Component::Invoke(std::string_view operation, float seconds) {
  // A negative or NaN delay counts as 0.
  Engine::Get().invokes().Schedule(this, operation, Time::time + (seconds > 0 ? seconds : 0));
}

void Component::CancelInvoke() {
  Engine::Get().invokes().Cancel(this);
}
void Component::CancelInvoke(std::string_view op) {
  Engine::Get().invokes().Cancel(this, op);
}
bool Component::IsInvoking(std::string_view op) const {
  return Engine::Get().invokes().Pending(this, op);
}
bool Component::IsInvoking() const {
  return Engine::Get().invokes().Pending(this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  // enabled_ is not checked, so a disabled component on an active object can still start routines.
  if (!owner_ || !owner_->inWorld_ || !owner_->activeInHierarchy() || doomed_) {
    LogWarning("Routine not started: object '" + (owner_ ? owner_->name : std::string("?")) +
               "' is inactive");
    return {};
  }
  return Engine::Get().routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& h) {
  Engine::Get().routines().Stop(h);
}
void Component::StopAllCoroutines() {
  Engine::Get().routines().StopForComponent(this);
}

}  // namespace engine
