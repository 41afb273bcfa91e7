/*
 * Counts allocation calls, not bytes, made on any thread between a start and a stop. With
 * AddressSanitizer the runtime's hook reports them; otherwise malloc, calloc, realloc and the new
 * operators are replaced here and count before handing the request to glibc. Both ways end in one
 * shared counter, which each start resets, so counted spans cannot be nested.
 */
#include "support/allocation_counter.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QL_COUNT_WITH_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QL_COUNT_WITH_ASAN 1
#endif
#endif

namespace {
std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};
void Counted() {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

#ifdef QL_COUNT_WITH_ASAN
// The sanitizer runtime's hook interface (GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
void OnMalloc(const volatile void*, size_t) { Counted(); }
void OnFree(const volatile void*) {}
}  // namespace
#else
// glibc's own allocator under its internal names.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* __libc_memalign(size_t, size_t);
extern "C" void __libc_free(void*);
extern "C" {
void* malloc(size_t n) {
  Counted();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  Counted();
  return __libc_calloc(n, size);
}
// One call counts once, whether the block grows, shrinks, moves or is new (null p).
void* realloc(void* p, size_t n) {
  Counted();
  return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
}
namespace {
// Calls glibc directly, because going through the malloc above would count each new twice. A size
// of 0 asks for 1 byte, since new must return a non-null pointer. Failure aborts, so the nothrow
// forms never return null either.
void* NewBlock(size_t n) {
  Counted();
  void* p = __libc_malloc(n == 0 ? 1 : n);
  if (p == nullptr) std::abort();
  return p;
}
void* NewAligned(size_t n, std::align_val_t a) {
  Counted();
  void* p = __libc_memalign(static_cast<size_t>(a), n == 0 ? 1 : n);
  if (p == nullptr) std::abort();
  return p;
}
}  // namespace
void* operator new(size_t n) { return NewBlock(n); }
void* operator new[](size_t n) { return NewBlock(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return NewBlock(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return NewBlock(n); }
void* operator new(size_t n, std::align_val_t a) { return NewAligned(n, a); }
void* operator new[](size_t n, std::align_val_t a) { return NewAligned(n, a); }
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { __libc_free(p); }
#endif

namespace ql::test {

void StartCountingAllocations() {
#ifdef QL_COUNT_WITH_ASAN
  // The static's initializer runs once, so later starts do not install the hooks again.
  static const bool installed = (__sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree), true);
  (void)installed;
#endif
  // Reset before enabling: in the other order, an allocation counted in between on another thread
  // would be wiped.
  g_allocations = 0;
  g_counting = true;
}

long StopCountingAllocations() {
  g_counting = false;
  return g_allocations.load();
}

}  // namespace ql::test
