/*
 * Checks which words GetMatches returns for a prefix, and in what order. SetPattern stores the
 * prefix first, then GetMatches fills the caller's buffers and returns the count. Short written
 * lists pin down single rules such as ties, negative frequencies and doubled words. Random lists
 * are compared with ReferenceMatches run on the same dictionary, both freshly loaded and in the
 * middle of insertions and removals.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "dictionary_test_support.h"
#include "reference_matching.h"

namespace ql::test {
namespace {

class MatchingTest : public DictionaryTest {
 protected:
  // The empty custom words file leaves the dictionary with just these entries, so the ranking
  // depends on them alone.
  std::unique_ptr<FreqDictionary> Open(const std::vector<ListEntry>& entries) {
    SetList(u"en.bin", entries);
    SetCustomWords({});
    return std::make_unique<FreqDictionary>(9, 0);
  }
};

TEST_F(MatchingTest, EqualFrequenciesKeepTheProbeOrder) {
  // Ties are not alphabetical: of the three words with 5, the one at index 1 comes first, then its
  // neighbours below and above.
  auto d = Open({{u"tea", 5}, {u"team", 5}, {u"tear", 5}, {u"tell", 1}});
  EXPECT_EQ(Matches(*d, u"te"), (std::vector<std::u16string>{u"team", u"tea", u"tear"}));
  EXPECT_EQ(Matches(*d, u"te", 4), (std::vector<std::u16string>{u"team", u"tea", u"tear", u"tell"}));
}

TEST_F(MatchingTest, RanksByFrequencyWithNegativesLast) {
  // dog has the highest frequency but lacks the prefix. 12, 0, -1, -3: a negative value lowers a
  // word without hiding it.
  auto d = Open({{u"car", -3}, {u"card", 0}, {u"care", 12}, {u"cart", -1}, {u"cat", 40}, {u"dog", 99}});
  EXPECT_EQ(Matches(*d, u"car", 4), (std::vector<std::u16string>{u"care", u"card", u"cart", u"car"}));
  // A complete word is among its own suggestions.
  EXPECT_EQ(Matches(*d, u"cat"), (std::vector<std::u16string>{u"cat"}));
  EXPECT_EQ(Matches(*d, u"c"), (std::vector<std::u16string>{u"cat", u"care", u"card"}));
}

TEST_F(MatchingTest, NothingMatchesLeavesTheBuffersAlone) {
  auto d = Open({{u"tea", 5}, {u"ten", 3}});
  EXPECT_TRUE(Matches(*d, u"Te").empty());  // words are stored folded
  EXPECT_TRUE(Matches(*d, u"tx").empty());
  EXPECT_TRUE(Matches(*d, u"teas").empty());
  EXPECT_TRUE(Matches(*d, u"te", 0).empty());
  auto empty = Open({});
  EXPECT_TRUE(Matches(*empty, u"a").empty());
}

TEST_F(MatchingTest, BothCopiesOfADoubledWordCanComeBack) {
  auto d = Open({{u"pine", 9}, {u"pin", 4}, {u"pine", 7}, {u"pint", 1}});
  EXPECT_EQ(Matches(*d, u"pin"), (std::vector<std::u16string>{u"pine", u"pine", u"pin"}));
}

TEST_F(MatchingTest, ThePatternIsCutTo49Units) {
  // With its terminating zero a 49-unit pattern fills 50 units, and the cut pattern equals the
  // stored word.
  auto d = Open({{std::u16string(49, u'a'), 1}});
  EXPECT_EQ(Matches(*d, std::u16string(60, u'a')).size(), 1u);
  EXPECT_EQ(std::u16string(d->MatchingPattern()), std::u16string(49, u'a'));
}

// Many short words over a small alphabet with few distinct frequencies:
// large blocks, many ties, and both ranking paths (scan and index).
std::vector<ListEntry> RandomList(std::mt19937& rng, int size) {
  // One to five places of four letters give 4 + 16 + 64 + 256 + 1024 = 1364 words, so a list of
  // 3000 must contain doubled ones.
  std::vector<ListEntry> out;
  std::uniform_int_distribution<int> len(1, 5), letter(0, 3), freq(-2, 6);
  for (int i = 0; i < size; ++i) {
    std::u16string w;
    for (int k = len(rng); k > 0; --k) w += static_cast<char16_t>(u'a' + letter(rng));
    out.push_back({w, freq(rng)});
  }
  return out;
}

void ExpectSameAsReference(FreqDictionary& d, const std::u16string& pattern, int maxCount, bool fast = false) {
  // One more than the word count, so that there is a slot even for an empty dictionary.
  std::vector<int32_t> list(static_cast<size_t>(d.Count()) + 1);
  const int n = ReferenceMatches(d, pattern.c_str(), maxCount, list.data(), fast);
  std::vector<std::u16string> expected;
  for (int i = 0; i < n; ++i) expected.emplace_back(d.WordAt(list[static_cast<size_t>(i)]));
  d.SetPattern(pattern.c_str());
  std::vector<std::vector<Char>> storage(static_cast<size_t>(maxCount), std::vector<Char>(50));
  std::vector<Char*> buffers;
  for (auto& s : storage) buffers.push_back(s.data());
  const int got = d.GetMatches(buffers.data(), maxCount);
  std::vector<std::u16string> actual;
  for (int i = 0; i < got; ++i) actual.emplace_back(buffers[static_cast<size_t>(i)]);
  // ASSERT leaves just this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop
  // too.
  ASSERT_EQ(actual, expected) << "pattern " << ToUtf8(pattern) << " max " << maxCount;
}

void ExpectAllPatternsMatchReference(FreqDictionary& d, std::initializer_list<int> maxCounts, bool fast) {
  // The letters RandomList draws from, giving 4 + 16 + 64 = 84 prefixes.
  const std::u16string letters = u"abcd";
  std::vector<std::u16string> patterns;
  for (char16_t a : letters) {
    patterns.push_back(std::u16string(1, a));
    for (char16_t b : letters) {
      patterns.push_back(std::u16string{a, b});
      for (char16_t c : letters) patterns.push_back(std::u16string{a, b, c});
    }
  }
  for (const std::u16string& p : patterns) {
    for (int maxCount : maxCounts) ASSERT_NO_FATAL_FAILURE(ExpectSameAsReference(d, p, maxCount, fast));
  }
}

TEST_F(MatchingTest, GivesExactlyTheExchangeSortOrderOnRandomLists) {
  // The fixed seed repeats the lists from run to run, but uniform_int_distribution may differ
  // between standard libraries.
  std::mt19937 rng(7);
  for (int size : {1, 2, 7, 40, 300, 3000}) {
    SCOPED_TRACE(size);
    auto d = Open(RandomList(rng, size));
    ExpectAllPatternsMatchReference(*d, {1, 3, 5, 17, 40}, false);
  }
}

TEST_F(MatchingTest, StaysExactWhileWordsAreLearnedInsertedAndRemoved) {
  // Insertions and removals leave the index to be rebuilt by the next query;
  // learning on present words updates it in place.
  std::mt19937 rng(11);
  auto d = Open(RandomList(rng, 6000));
  std::uniform_int_distribution<int> op(0, 9), letter(0, 3), len(1, 5), delta(-3, 3);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    // A burst of changes, then queries: sometimes on a freshly built index,
    // sometimes right after insertions and removals.
    for (int k = 0; k < 25; ++k) {
      std::u16string w;
      for (int n = len(rng); n > 0; --n) w += static_cast<char16_t>(u'a' + letter(rng));
      // Six values in ten insert or learn, two remove a word by its text and two delete by index.
      const int o = op(rng);
      if (o < 6) {  // learning on a present word, or a new word
        d->InsertWord(w.data(), delta(rng));
      } else if (o < 8) {
        d->RemoveWord(w.c_str());
      } else if (d->Count() > 0) {
        d->DeleteAt(static_cast<int32_t>(rng() % static_cast<uint32_t>(d->Count())));
      }
      // Queries between changes use an index that the next changes alter or outdate.
      if (k % 5 == 0) {
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsReference(*d, w.substr(0, 1), 3, true));
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsReference(*d, w.substr(0, 2), 3, true));
      }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectAllPatternsMatchReference(*d, {3, 20}, true));
  }
}

TEST_F(MatchingTest, LearningReordersSuggestionsAtOnce) {
  std::vector<ListEntry> entries;
  // 500 different words; ten of them share the top frequency 49.
  for (int i = 0; i < 500; ++i) entries.push_back({u"th" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                                                       std::u16string(1, static_cast<char16_t>(u'a' + i / 26)),
                                                   i % 50});
  auto d = Open(entries);
  const std::vector<std::u16string> before = Matches(*d, u"th");
  Char third[50];
  StrCopy(third, 50, before[2].c_str());
  // 49 + 2 = 51 is the only highest value, so this word comes first. The later -10 takes it to 41,
  // below the nine others at 49.
  d->InsertWord(third, 2);
  const std::vector<std::u16string> after = Matches(*d, u"th");
  EXPECT_EQ(after[0], before[2]);
  Char first[50];
  StrCopy(first, 50, after[0].c_str());
  d->InsertWord(first, -10);
  EXPECT_NE(Matches(*d, u"th")[0], before[2]);
}

using MatchingDeathTest = MatchingTest;

// SetPattern accepts an empty pattern; the program ends in GetMatches.
TEST_F(MatchingDeathTest, AnEmptyPatternEndsTheProgramWith6) {
  auto d = Open({{u"a", 1}});
  Char buf[50];
  Char* bufs[1] = {buf};
  d->SetPattern(u"");
  EXPECT_EXIT(d->GetMatches(bufs, 3), ::testing::ExitedWithCode(6),
              "MessageBox \\[Fatal Error\\]: The matching pattern is empty!");
}

}  // namespace
}  // namespace ql::test
