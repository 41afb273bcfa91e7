// Matching and learning run on the keystroke path and must not allocate
// (this binary is its own, since the counter sees every allocation of the
// process).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "dictionary_test_support.h"
#include "support/allocation_counter.h"

namespace ql::test {
namespace {

using MatchingAllocationTest = DictionaryTest;

TEST_F(MatchingAllocationTest, MatchingLearningAndRebuildingTheIndexAllocateNothing) {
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
}

}  // namespace
}  // namespace ql::test
