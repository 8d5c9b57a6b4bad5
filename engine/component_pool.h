#pragma once
// Where components live: blocks of same-sized slots, so the components a scene creates one after
// another sit next to each other and a frame pass over them walks memory in order instead of
// jumping around the heap. Freed slots are reused by the next component of that size.
#include <cstddef>

namespace engine {

void* AllocateComponent(std::size_t size);
void FreeComponent(void* memory, std::size_t size) noexcept;

}  // namespace engine
