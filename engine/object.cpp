#include "engine/object.h"

#include <vector>

namespace engine {
namespace {
struct Slot {
  uint32_t generation = 1;
  Object* object = nullptr;
};
// Slot 0 is reserved so that a default ObjectId never resolves. Both tables are never freed:
// objects still alive at exit are destroyed by other statics' destructors and release slots then.
std::vector<Slot>& Slots() {
  static auto* slots = new std::vector<Slot>(1);
  return *slots;
}
std::vector<uint32_t>& FreeSlots() {
  static auto* free = new std::vector<uint32_t>;
  return *free;
}
}  // namespace

Object::Object() {
  auto& slots = Slots();
  auto& free = FreeSlots();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = uint32_t(slots.size());
    slots.push_back({});
  }
  slots[index].object = this;
  id_ = {index, slots[index].generation};
}

Object::~Object() {
  auto& slot = Slots()[id_.slot];
  slot.object = nullptr;
  if (++slot.generation == 0) slot.generation = 1;
  FreeSlots().push_back(id_.slot);
}

Object* Object::Resolve(ObjectId id) {
  auto& slots = Slots();
  if (id.slot == 0 || id.slot >= slots.size()) return nullptr;
  const Slot& s = slots[id.slot];
  return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace engine
