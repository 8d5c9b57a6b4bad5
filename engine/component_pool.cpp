#include "engine/component_pool.h"

#include <mutex>
#include <new>
#include <vector>

namespace engine {

namespace {

// The sanitizer build keeps every component a heap block of its own, so use after free and
// overflows are still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 16;      // slot sizes step by this, and slots are aligned to it
constexpr std::size_t kLargest = 1024;  // bigger components go to the heap
constexpr std::size_t kBlockBytes = 64 * 1024;

struct FreeSlot {
  FreeSlot* next;
};

struct SizeClass {
  FreeSlot* free = nullptr;
  char* cursor = nullptr;  // the untouched rest of the newest block
  char* end = nullptr;
};

struct Pool {
  std::mutex lock;  // components are made on the main thread; the lock is for safety only
  SizeClass classes[kLargest / kGrain];
  std::vector<void*> blocks;  // kept for the life of the program, reused through the free lists
};

Pool& ThePool() {
  static Pool* pool = new Pool();  // never destroyed: components may die during exit
  return *pool;
}

}  // namespace

void* AllocateComponent(std::size_t size) {
  if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
  std::size_t slot = (size + kGrain - 1) / kGrain * kGrain;
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> guard(pool.lock);
  SizeClass& c = pool.classes[slot / kGrain - 1];
  if (FreeSlot* f = c.free) {
    c.free = f->next;
    return f;
  }
  if (c.cursor == nullptr || c.cursor + slot > c.end) {
    void* block = ::operator new(kBlockBytes, std::align_val_t(kGrain));
    pool.blocks.push_back(block);
    c.cursor = static_cast<char*>(block);
    c.end = c.cursor + kBlockBytes;
  }
  void* memory = c.cursor;
  c.cursor += slot;
  return memory;
}

void FreeComponent(void* memory, std::size_t size) noexcept {
  if (!memory) return;
  if (!kPooled || size == 0 || size > kLargest) {
    ::operator delete(memory);
    return;
  }
  std::size_t slot = (size + kGrain - 1) / kGrain * kGrain;
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> guard(pool.lock);
  SizeClass& c = pool.classes[slot / kGrain - 1];
  auto* f = static_cast<FreeSlot*>(memory);
  f->next = c.free;
  c.free = f;
}

}  // namespace engine
