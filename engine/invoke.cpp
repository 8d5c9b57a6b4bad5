/*
 * Calls component operations by name once their time has come. Schedule resolves the name up front
 * and pushes an entry on a heap; cancelling only marks entries, and RunDue discards them when they
 * reach the top. Entries whose target reference has become null are skipped as well.
 */
#include "engine/invoke.h"

#include <algorithm>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace engine {
namespace {
// Min-heap on (due, seq): earlier first, and calls due together fire in the order they were made.
bool Later(const InvokeQueue::Entry& a, const InvokeQueue::Entry& b) {
  // The standard heap keeps its largest element in front, so the comparison is reversed. With
  // equal due times, seq 7 fires before seq 9.
  return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
}  // namespace

bool InvokeQueue::Schedule(Component* target, std::string_view operation, float due) {
  const TypeInfo* type = target ? target->typeInfo() : nullptr;
  const OpInfo* op = type ? type->FindOp(operation) : nullptr;
  if (!op) {
    LogError("Invoke: " + std::string(target ? target->typeName() : "null") +
             " has no operation '" + std::string(operation) + "'");
    return false;
  }
  heap_.push_back({due, nextSeq_++, Ref<Component>(target), op, false});
  std::push_heap(heap_.begin(), heap_.end(), Later);
  return true;
}

void InvokeQueue::Cancel(const Component* target) {
  // Marking leaves due and seq alone, so the heap order holds; erasing from the middle would break
  // it.
  for (auto& e : heap_)
    if (e.target.get() == target) e.cancelled = true;
}

void InvokeQueue::Cancel(const Component* target, std::string_view operation) {
  for (auto& e : heap_)
    if (e.target.get() == target && e.op->name == operation) e.cancelled = true;
}

bool InvokeQueue::Pending(const Component* target, std::string_view operation) const {
  for (auto& e : heap_)
    if (!e.cancelled && e.target.get() == target && e.op->name == operation) return true;
  return false;
}

bool InvokeQueue::Pending(const Component* target) const {
  for (auto& e : heap_)
    if (!e.cancelled && e.target.get() == target) return true;
  return false;
}

void InvokeQueue::RunDue(float now) {
  // If nextSeq_ is 5, an operation that schedules itself with no delay gets seq 5 and is set
  // aside; otherwise this loop might never end.
  uint64_t limit = nextSeq_;  // calls made while firing wait for the next pass
  std::vector<Entry> later;
  while (!heap_.empty() && Time::Reached(now, heap_.front().due)) {
    std::pop_heap(heap_.begin(), heap_.end(), Later);
    // Copied out before the call, because the operation may schedule more and reallocate heap_.
    Entry e = heap_.back();
    heap_.pop_back();
    if (e.seq >= limit) {
      later.push_back(e);
      continue;
    }
    if (e.cancelled) continue;
    Component* c = e.target.get();
    if (!c) continue;
    // One throwing operation is logged and the remaining due calls still run.
    try {
      e.op->call(*c, {});
    } catch (const std::exception& ex) {
      LogException("Invoked " + e.op->name + " threw: " + ex.what());
    }
  }
  // Put back only after the loop, which would otherwise find them due again at once.
  for (auto& e : later) {
    heap_.push_back(e);
    std::push_heap(heap_.begin(), heap_.end(), Later);
  }
}

// nextSeq_ keeps counting, so sequence numbers are not reused.
void InvokeQueue::Clear() {
  heap_.clear();
}

}  // namespace engine
