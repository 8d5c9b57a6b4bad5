#pragma once
// Delayed calls of registered operations by name, due in scaled game time. Entries hold weak
// handles, so a destroyed component's calls drop out instead of touching freed memory.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace engine {

class Component;
struct OpInfo;

class InvokeQueue {
 public:
  // Returns false (and logs) when the component has no such operation.
  bool Schedule(Component* target, std::string_view operation, float due);
  void Cancel(const Component* target);
  void Cancel(const Component* target, std::string_view operation);
  bool Pending(const Component* target, std::string_view operation) const;
  bool Pending(const Component* target) const;
  // Fires every call due at `now` that was scheduled before this pass began.
  void RunDue(float now);
  void Clear();
  size_t size() const { return heap_.size(); }

  struct Entry {
    float due;
    uint64_t seq;
    Ref<Component> target;
    const OpInfo* op;
    bool cancelled;
  };

 private:
  std::vector<Entry> heap_;
  uint64_t nextSeq_ = 0;
};

}  // namespace engine
