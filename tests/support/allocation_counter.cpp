#include "allocation_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace axo::test {
namespace {

// Constant-initialised, so reading them allocates nothing, not even on a new thread.
thread_local bool t_counting = false;
thread_local int64_t t_allocations = 0;
thread_local int64_t t_frees = 0;

void NoteAllocation() {
  if (t_counting) ++t_allocations;
}

void NoteFree(void* pointer) {
  if (t_counting && pointer != nullptr) ++t_frees;
}

void* NewOrNull(size_t size, size_t alignment) {
  NoteAllocation();
  if (size == 0) size = 1;
  return alignment <= alignof(std::max_align_t) ? __libc_malloc(size)
                                                : __libc_memalign(alignment, size);
}

void* NewOrAbort(size_t size, size_t alignment) {
  void* pointer = NewOrNull(size, alignment);
  // A test that runs out of memory ends here.
  if (pointer == nullptr) std::abort();
  return pointer;
}

void Delete(void* pointer) {
  NoteFree(pointer);
  __libc_free(pointer);
}

}  // namespace

void CountAllocations(bool on) { t_counting = on; }

AllocationCounts ThreadAllocationCounts() { return AllocationCounts{t_allocations, t_frees}; }

}  // namespace axo::test

using axo::test::Delete;
using axo::test::NewOrAbort;
using axo::test::NewOrNull;

extern "C" {
void* malloc(size_t size) {
  axo::test::NoteAllocation();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  axo::test::NoteAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
  axo::test::NoteAllocation();
  return __libc_realloc(pointer, size);
}
void free(void* pointer) { Delete(pointer); }
}

void* operator new(size_t size) { return NewOrAbort(size, 0); }
void* operator new[](size_t size) { return NewOrAbort(size, 0); }
void* operator new(size_t size, std::align_val_t align) {
  return NewOrAbort(size, static_cast<size_t>(align));
}
void* operator new[](size_t size, std::align_val_t align) {
  return NewOrAbort(size, static_cast<size_t>(align));
}
void* operator new(size_t size, const std::nothrow_t&) noexcept { return NewOrNull(size, 0); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return NewOrNull(size, 0); }
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return NewOrNull(size, static_cast<size_t>(align));
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return NewOrNull(size, static_cast<size_t>(align));
}
void operator delete(void* pointer) noexcept { Delete(pointer); }
void operator delete[](void* pointer) noexcept { Delete(pointer); }
void operator delete(void* pointer, size_t) noexcept { Delete(pointer); }
void operator delete[](void* pointer, size_t) noexcept { Delete(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { Delete(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { Delete(pointer); }
void operator delete(void* pointer, size_t, std::align_val_t) noexcept { Delete(pointer); }
void operator delete[](void* pointer, size_t, std::align_val_t) noexcept { Delete(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Delete(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Delete(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
  Delete(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
  Delete(pointer);
}
