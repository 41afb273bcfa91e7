// Nothing on the keystroke path allocates. Every allocation of the process is
// counted, through operator new and malloc alike: under AddressSanitizer with
// its allocation hooks, otherwise by replacing both here.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "handler_fixture.h"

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
void* realloc(void* p, size_t n) {
  Counted();
  return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
}
namespace {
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

namespace ql {
namespace {

using namespace test;

// Counts the allocations made while fn runs.
template <typename Fn>
long AllocationsDuring(Fn fn) {
  g_allocations = 0;
  g_counting = true;
  fn();
  g_counting = false;
  return g_allocations.load();
}

TEST(KeystrokeAllocationTest, CountingSeesBothNewAndMalloc) {
#ifdef QL_COUNT_WITH_ASAN
  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
#endif
  const long n = AllocationsDuring([] {
    // Through volatile pointers, so that the pairs cannot be optimised away.
    int* volatile object = new int(1);
    delete object;
    void* volatile block = std::malloc(16);
    std::free(block);
  });
  EXPECT_EQ(n, 2);
}

TEST(KeystrokeAllocationTest, TypingScriptThroughTheHandlerAllocatesNothing) {
#ifdef QL_COUNT_WITH_ASAN
  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
#endif
  HandlerFixture f(1);
  f.patterns.SetText(u"brb", u"be right back\r\nsee you");
  Settings().SetInt(u"FilterWindows", 1);
  Settings().SetInt(u"FilterProcesses", 1);
  Settings().SetText(u"WindowNames", u"calculator;untitled - wordpad");
  Settings().SetText(u"ProcessNames", u"winword.exe");
  // Everything the script will meet, once, before counting: first use of
  // lazily built state is start-up, not typing.
  f.TypeAndRead("be");
  f.Tap(kEscape);
  f.Tap(kRight);

  const long n = AllocationsDuring([&f] {
    for (int round = 0; round < 3; ++round) {
      f.TypeAndRead("bec");  // shows the popup
      f.Tap(kDown);
      f.Tap(kUp);
      f.Tap(kSpace);  // accepts, types, learns
      f.TypeAndRead("wh");
      f.Tap(kEscape);  // learns -1 for each item
      f.Type("ate");
      f.os.Advance(600);
      f.Tap(kEnter);
      f.Type("help");
      f.Tap(kBackspace);
      f.Tap(kLeft);
      f.Tap(kTab);
      f.Type("brb");
      f.Press(kCtrl);
      f.Tap(kSpace);  // expands
      f.Release(kCtrl);
      f.Press(kShift);
      f.Type("t");
      f.Release(kShift);
      f.Type("hen");
      f.Send(KeyOf('x'), kLlkhfInjected);
      f.Tap(kRight);
      for (int i = 0; i < 60; ++i) f.Tap(KeyOf('q'));  // past the word's capacity
      f.Tap(kRight);
    }
  });
  EXPECT_EQ(n, 0);
  EXPECT_GT(f.os.keyEvents.size(), 0u);
}

}  // namespace
}  // namespace ql
