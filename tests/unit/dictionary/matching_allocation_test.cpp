// Matching and learning run on the keystroke path and must not allocate:
// counted through the sanitizer runtime's allocation hooks (this binary is
// its own, since the hooks see every allocation of the process).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "dictionary_test_support.h"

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
}  // namespace

#ifdef QL_COUNT_WITH_ASAN
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
void OnMalloc(const volatile void*, size_t) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}
void OnFree(const volatile void*) {}
}  // namespace
#endif

namespace ql::test {
namespace {

template <typename Fn>
long AllocationsDuring(Fn fn) {
  g_allocations = 0;
  g_counting = true;
  fn();
  g_counting = false;
  return g_allocations.load();
}

using MatchingAllocationTest = DictionaryTest;

TEST_F(MatchingAllocationTest, MatchingLearningAndRebuildingTheIndexAllocateNothing) {
#ifndef QL_COUNT_WITH_ASAN
  GTEST_SKIP() << "allocations are counted through the sanitizer runtime";
#else
  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  ASSERT_EQ(AllocationsDuring([] {
              void* volatile block = std::malloc(8);  // volatile: the pair is not optimised away
              std::free(block);
            }),
            1);

  // Blocks large enough for the index, small ones for the scan.
  std::vector<ListEntry> entries;
  for (int i = 0; i < 3000; ++i) {
    std::u16string w = u"t";
    for (int v = i; v > 0 || w.size() == 1; v /= 7) w += static_cast<char16_t>(u'a' + v % 7);
    entries.push_back({w, i % 13});
  }
  SetList(u"en.bin", entries);
  SetCustomWords({});
  auto d = std::make_unique<FreqDictionary>(9, 1);
  Char slots[3][50];
  Char* buffers[3] = {slots[0], slots[1], slots[2]};
  Char learned[50];
  Char fresh[] = u"tzzz";
  const long n = AllocationsDuring([&] {
    for (const char16_t* p : {u"t", u"ta", u"tab", u"tbcd", u"x"}) {
      d->SetPattern(p);
      if (d->GetMatches(buffers, 3) > 0) {
        StrCopy(learned, 50, slots[0]);
        d->InsertWord(learned, +1);   // accepted
        d->InsertWord(slots[1], -1);  // dismissed
      }
    }
    d->InsertWord(fresh, 5);  // a new word: the index is rebuilt by the next lookup
    d->SetPattern(u"t");
    d->GetMatches(buffers, 3);
  });
  EXPECT_EQ(n, 0);
#endif
}

}  // namespace
}  // namespace ql::test
