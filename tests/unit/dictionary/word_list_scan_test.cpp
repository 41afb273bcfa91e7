// The reader's look at each slot, eight units at a time on x86, against the
// portable one unit at a time: the same length, order, plainness and folded
// word for slots built around the places where the vector form changes
// gear (units 8, 16 and 48), with junk after the terminators.
#include "dictionary/word_list_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace ql {
namespace {

struct Slot {
  Char text[50];
};

// A slot holding word (at most 50 units; 50 means no terminator) with junk
// after its terminator.
Slot MakeSlot(const std::u16string& word, uint32_t junkSeed) {
  Slot s;
  for (size_t u = 0; u < 50; ++u) {
    junkSeed = junkSeed * 1103515245u + 12345u;
    const Char junk = static_cast<Char>(u'A' + (junkSeed >> 16) % 40);  // capitals and more
    s.text[u] = u < word.size() ? word[u] : (u == word.size() ? Char{0} : junk);
  }
  return s;
}

std::u16string WordOf(const Slot& s, int length) { return std::u16string(s.text, s.text + length); }

void ExpectSameScan(const std::u16string& word, const std::u16string* prevWord, uint32_t seed) {
  SCOPED_TRACE(testing::Message() << "word of " << word.size() << " units, seed " << seed);
  for (bool fold : {true, false}) {
    SCOPED_TRACE(fold ? "folding" : "keeping the case");
    Slot prevSlot = prevWord != nullptr ? MakeSlot(*prevWord, seed + 7) : Slot{};
    if (prevWord != nullptr && fold) {
      // The previous slot is scanned (folded) before the next one.
      Slot copy = prevSlot;
      ScanFoldingEntryPortable(copy.text, nullptr);
      for (size_t u = 0; u < prevWord->size() && u < 50; ++u) prevSlot.text[u] = copy.text[u];
    }
    const Char* prev = prevWord != nullptr ? prevSlot.text : nullptr;
    Slot a = MakeSlot(word, seed);
    Slot b = a;
    const EntryScan x = fold ? ScanFoldingEntry(a.text, prev) : ScanWrittenCaseEntry(a.text, prev);
    const EntryScan y = fold ? ScanFoldingEntryPortable(b.text, prev) : ScanWrittenCaseEntryPortable(b.text, prev);
    ASSERT_EQ(x.length, y.length);
    EXPECT_EQ(x.length, static_cast<int>(std::min<size_t>(word.size(), 50)));
    if (x.length == 50) continue;  // damaged: nothing else counts
    EXPECT_EQ(x.order, y.order);
    EXPECT_EQ(x.plain, y.plain);
    EXPECT_EQ(WordOf(a, x.length), WordOf(b, y.length));
    if (!fold) {
      EXPECT_EQ(WordOf(a, x.length), word);  // left as written
    }
  }
}

TEST(WordListScanTest, TheVectorScanAnswersAsTheUnitByUnitOne) {
  // Words of every length, ASCII, capital or beyond U+0080 at the places
  // that matter, against previous words that differ there or end there.
  const int lengths[] = {0, 1, 7, 8, 9, 15, 16, 17, 31, 47, 48, 49, 50};
  const Char marks[] = {u'q',      u'Q',      u'\u00e4', u'\u00c4', u'\u1e9e', u'Z',      u'z',      u'@',
                        u'[',      u'\u00c0', u'\u00de', u'\u00d7', u'\u00df', u'\u00bf', u'\u0100', u'\u0130'};
  uint32_t seed = 1;
  for (int len : lengths) {
    for (Char mark : marks) {
      for (int at : {0, 7, 8, 15, 16, 47, 48}) {
        if (at >= len) continue;
        std::u16string word(static_cast<size_t>(len), u'm');
        word[static_cast<size_t>(at)] = mark;
        ExpectSameScan(word, nullptr, ++seed);
        // Previous words: equal, shorter, longer, differing by case or by a
        // letter at and around the mark.
        std::u16string same = word;
        std::u16string shorter = word.substr(0, static_cast<size_t>(at));
        std::u16string longer = word + u"a";
        std::u16string caseOnly = word;
        caseOnly[static_cast<size_t>(at)] = static_cast<Char>(mark ^ 0x20);
        std::u16string before = word;
        before[static_cast<size_t>(at)] = static_cast<Char>(mark - 1);
        std::u16string after = word;
        after[static_cast<size_t>(at)] = static_cast<Char>(mark + 1);
        std::u16string upperRest = word;
        for (size_t u = static_cast<size_t>(at) + 1; u < upperRest.size(); ++u) upperRest[u] = u'M';
        for (const std::u16string* prev : {&same, &shorter, &longer, &caseOnly, &before, &after, &upperRest}) {
          if (prev->size() > 49) continue;  // a previous word always ends within its slot
          ExpectSameScan(word, prev, ++seed);
        }
      }
    }
  }
}

}  // namespace
}  // namespace ql
