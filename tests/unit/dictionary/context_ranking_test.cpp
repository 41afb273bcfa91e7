#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "context_source.h"
#include "dictionary/context_ranking.h"
#include "dictionary/context_table.h"
#include "dictionary_test_support.h"
#include "lm_source.h"

namespace ql::test {
namespace {

// The 2 is the number of times a pair must occur to be kept, which is why the corpora below repeat
// their lines.
std::vector<uint8_t> PairTable(const std::string& corpus) {
  size_t pairs = 0;
  return tools::CompileWordPairs(corpus, 2, &pairs);
}

// Context and table hold hashes instead of words, so both sides must use the same hash function.
uint32_t H(const char16_t* word) { return WordHash(word); }

class ContextRankingTest : public DictionaryTest {
 protected:
  void SetUp() override {
    // On the word list's own scale (10 x ln of a count).
    SetList(u"en.bin", {{u"bean", 50},
                        {u"bear", 60},
                        {u"beat", 70},
                        {u"of", 140},
                        {u"the", 150},
                        {u"then", 120},
                        {u"there", 125},
                        {u"thermal", 60},
                        {u"these", 118}});
    SetCustomWords({});
    dictionary = std::make_unique<FreqDictionary>(9, 0);
  }

  // A failed ASSERT_TRUE returns from this helper alone; the calling test is marked as failed but
  // runs on.
  void LoadPairs(const std::string& corpus) {
    os.SetFile(InFolder(u"en_ctx.bin"), PairTable(corpus));
    ASSERT_TRUE(pairs.Load(InFolder(u"en_ctx.bin").c_str()));
  }

  // There are three buffers, so maxCount must not exceed 3. RankByContext returns how many it
  // filled, and just those rows become strings.
  std::vector<std::u16string> Ranked(const std::u16string& pattern, int maxCount = 3) {
    dictionary->SetPattern(pattern.c_str());
    Char buf[3][50];
    Char* bufs[3] = {buf[0], buf[1], buf[2]};
    const int n = RankByContext(*dictionary, &pairs, context, bufs, maxCount);
    return std::vector<std::u16string>(buf, buf + n);
  }

  std::unique_ptr<FreqDictionary> dictionary;
  ContextTable pairs;
  // Kept between calls of Ranked, so a test can change one signal and rank again.
  WordContext context;
};

TEST_F(ContextRankingTest, AKnownPreviousWordLiftsTheWordThatFollowsIt) {
  LoadPairs("of thermal\nOf thermal stress\nof thermal\nthe end\nthe end\n");
  EXPECT_EQ(Ranked(u"the"), (std::vector<std::u16string>{u"there", u"these", u"then"}));
  context.previous = H(u"of");
  EXPECT_EQ(Ranked(u"the").front(), u"thermal");
  // A previous word without pairs among the candidates changes nothing.
  context.previous = H(u"the");
  EXPECT_EQ(Ranked(u"the"), (std::vector<std::u16string>{u"there", u"these", u"then"}));
}

TEST_F(ContextRankingTest, TheWordEqualToTheTypedLettersIsLeftOutButOneInAnotherCaseOrWithDiacriticsStays) {
  SetList(u"en.bin", {{u"sa", 90}, {u"s\u0103", 80}, {u"sat", 70}, {u"the", 150}, {u"then", 120}});
  dictionary = std::make_unique<FreqDictionary>(9, 0);
  dictionary->SetMatchWithoutDiacritics(true);
  const std::vector<std::u16string> ranked = Ranked(u"sa");
  EXPECT_EQ(std::count(ranked.begin(), ranked.end(), u"sa"), 0);
  EXPECT_EQ(std::count(ranked.begin(), ranked.end(), u"s\u0103"), 1);  // accepting it saves the diacritic
  EXPECT_EQ(Ranked(u"the"), (std::vector<std::u16string>{u"then"}));
  EXPECT_EQ(Ranked(u"Then"), (std::vector<std::u16string>{u"then"}));  // another case: still offered
  // Without the context ranking the typed word stays where frequency puts it.
  EXPECT_EQ(Matches(*dictionary, u"the").front(), u"the");
}

TEST_F(ContextRankingTest, WithALanguageModelTheTwoWordsBeforeDecide) {
  // "of" and "states" both follow "the united" in text; the trigram says
  // "states", the unigrams alone "of"... and the list's frequencies "there".
  SetList(u"en.bin", {{u"of", 140}, {u"the", 150}, {u"there", 125}, {u"states", 70}, {u"stated", 72},
                      {u"united", 80}, {u"station", 60}});
  dictionary = std::make_unique<FreqDictionary>(9, 0);
  tools::ModelReport report;
  std::string error;
  os.SetFile(InFolder(u"en_lm.bin"),
             tools::CompileModel("\\data\\\n\\1-grams:\n-1.5\tthe\t-0.4\n-2.0\tunited\t-0.3\n-3.5\tstates\n"
                                 "-3.0\tstated\n-3.2\tstation\n-1.8\tof\n-2.5\tthere\n"
                                 "\\2-grams:\n-0.9\tunited states\n-1.2\tthe united\t-0.1\n"
                                 "\\3-grams:\n-0.05\tthe united states\n\\end\\\n",
                                 0, &report, &error));
  LanguageModel model;
  ASSERT_TRUE(model.Load(InFolder(u"en_lm.bin").c_str())) << error;
  auto ranked = [&](const char16_t* pattern) {
    dictionary->SetPattern(pattern);
    Char buf[3][50];
    Char* bufs[3] = {buf[0], buf[1], buf[2]};
    const int n = RankByContext(*dictionary, nullptr, context, bufs, 3, &model);
    return std::vector<std::u16string>(buf, buf + n);
  };
  EXPECT_EQ(ranked(u"sta").front(), u"stated");  // no context: the unigrams and the list
  context.previous = H(u"united");
  EXPECT_EQ(ranked(u"sta").front(), u"states");  // the bigram
  EXPECT_EQ(ranked(u"sta"), (std::vector<std::u16string>{u"states", u"stated", u"station"}));
  // A word the user paired with "united" lately rises above what the model
  // and the list say.
  NoteRecentWord(context, H(u"united"), H(u"station"));
  for (int i = 0; i < 3; ++i) NoteRecentWord(context, H(u"of"), H(u"the"));
  const std::vector<std::u16string> lifted = ranked(u"sta");
  ASSERT_EQ(lifted.size(), 3u);
  EXPECT_NE(lifted[2], u"station");
  context.recent.Clear();
  context.recentPairs.Clear();
  context.previous2 = H(u"the");
  EXPECT_EQ(ranked(u"sta").front(), u"states");
}

TEST_F(ContextRankingTest, ARecentlyUsedWordRisesAndFadesWithAge) {
  LoadPairs("the end\nthe end\n");
  context.recent.Add(H(u"thermal"));
  EXPECT_EQ(Ranked(u"the").front(), u"thermal");
  for (int i = 0; i < kRecentWordCount; ++i) context.recent.Add(H(u"of"));
  EXPECT_EQ(Ranked(u"the"), (std::vector<std::u16string>{u"there", u"these", u"then"}));
}

TEST_F(ContextRankingTest, TheModelsExpectedNextWordJoinsTheCandidatesBeyondTheCommonestMatches) {
  // Twelve commoner words begin with "st"; the model expects "stumble"
  // after "might", which frequency alone would never reach.
  std::vector<ListEntry> words = {{u"might", 100}, {u"stumble", 10}, {u"stumbles", 9}};
  for (int i = 0; i < 14; ++i) words.push_back({u"st" + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u"rt", 90 - i});
  SetList(u"en.bin", words);
  dictionary = std::make_unique<FreqDictionary>(9, 0);
  tools::ModelReport report;
  std::string error;
  os.SetFile(InFolder(u"en_lm.bin"),
             tools::CompileModel("\\data\\\n\\1-grams:\n-2\tmight\t-1\n-4\tstumble\n-4\tstumbles\n-3\tstart\n"
                                 "\\2-grams:\n-0.3\tmight stumble\n\\end\\\n",
                                 0, &report, &error));
  LanguageModel model;
  ASSERT_TRUE(model.Load(InFolder(u"en_lm.bin").c_str())) << error;
  dictionary->SetPattern(u"st");
  Char buf[3][50];
  Char* bufs[3] = {buf[0], buf[1], buf[2]};
  ASSERT_EQ(RankByContext(*dictionary, nullptr, context, bufs, 3, &model), 3);
  EXPECT_NE(std::u16string(buf[0]), u"stumble");
  context.previous = H(u"might");
  ASSERT_EQ(RankByContext(*dictionary, nullptr, context, bufs, 3, &model), 3);
  EXPECT_EQ(std::u16string(buf[0]), u"stumble");
  // Not a word the user may be offered once blocked.
  dictionary->Block(u"stumble");
  ASSERT_EQ(RankByContext(*dictionary, nullptr, context, bufs, 3, &model), 3);
  for (const Char* w : bufs) EXPECT_NE(std::u16string(w), u"stumble");
}

TEST_F(ContextRankingTest, TiesFallBackToFrequency) {
  // Same length and no context: frequency order, as GetMatches gives it.
  EXPECT_EQ(Ranked(u"bea"), Matches(*dictionary, u"bea"));
  EXPECT_EQ(Ranked(u"bea"), (std::vector<std::u16string>{u"beat", u"bear", u"bean"}));
  // Two words that follow "of" equally often: the more frequent first.
  LoadPairs("of bean\nof bean\nof bear\nof bear\n");
  context.previous = H(u"of");
  // "bear" and "bean" each follow "of" twice, so 60 against 50 decides. "beat" has the highest
  // frequency, 70, but no pair, and comes last.
  EXPECT_EQ(Ranked(u"bea"), (std::vector<std::u16string>{u"bear", u"bean", u"beat"}));
  // Fewer slots than candidates, and a pattern nothing matches.
  EXPECT_EQ(Ranked(u"bea", 1), (std::vector<std::u16string>{u"bear"}));
  EXPECT_TRUE(Ranked(u"zz").empty());
}

TEST_F(ContextRankingTest, WithoutATableOnlyThePairsPartIsMissing) {
  context.previous = H(u"of");
  context.recent.Add(H(u"thermal"));
  dictionary->SetPattern(u"the");
  Char buf[3][50];
  Char* bufs[3] = {buf[0], buf[1], buf[2]};
  // A null table is accepted: the previous word then has no effect, and recent use alone brings
  // "thermal" to the front.
  ASSERT_EQ(RankByContext(*dictionary, nullptr, context, bufs, 3), 3);
  EXPECT_EQ(std::u16string(buf[0]), u"thermal");
}

TEST(ContextTableTest, KeepsPairsSeenTwiceAcrossBlanksOnly) {
  FakePlatform os;
  // "atlanta's mayor": the apostrophe splits the token, so "s" is followed
  // by "mayor"; a comma or a line end breaks a pair.
  os.SetFile(u"C:\\t.bin", PairTable("a b\nA B\na c\nAtlanta's mayor\natlanta's mayor\nx, y\nx, y\nz\nz\n"));
  ContextTable t;
  ASSERT_TRUE(t.Load(u"C:\\t.bin"));
  // "a b" and "s mayor" remain. "A B" counts as the second "a b".
  EXPECT_EQ(t.PairCount(), 2);
  // A lookup takes two steps: Following narrows the table to the previous word, and CountIn looks
  // for the next word in that part.
  EXPECT_EQ(t.CountIn(t.Following(H(u"a")), H(u"b")), 2);
  EXPECT_EQ(t.CountIn(t.Following(H(u"a")), H(u"c")), 0);  // seen once
  EXPECT_EQ(t.CountIn(t.Following(H(u"s")), H(u"mayor")), 2);
  EXPECT_EQ(t.CountIn(t.Following(H(u"atlanta")), H(u"s")), 0);
  EXPECT_EQ(t.CountIn(t.Following(H(u"x")), H(u"y")), 0);
  // Pairs have a direction, and "b" meets a following "a" only across a line end.
  EXPECT_EQ(t.CountIn(t.Following(H(u"b")), H(u"a")), 0);
  EXPECT_EQ(t.CountIn(t.Following(H(u"z")), H(u"z")), 0);
}

TEST(ContextTableTest, AMissingOrDamagedFileLeavesTheTableEmpty) {
  // Two pairs, "a b" and "a c", and the texts of "b" and "c".
  const std::vector<uint8_t> good = PairTable("a b\na b\na c\na c\n");
  ASSERT_EQ(good.size(), 20u + 2 * 10 + 2 * 4 + 4 * 2);
  auto with = [&good](size_t at, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[at] = value;
    return b;
  };
  auto swapped = [&good](size_t a, size_t b, size_t size) {
    std::vector<uint8_t> s = good;
    for (size_t i = 0; i < size; ++i) std::swap(s[a + i], s[b + i]);
    return s;
  };
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  std::vector<uint8_t> countZero = good;  // the first count is 0
  countZero[36] = countZero[37] = 0;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
      {"magic", with(0, 'X')},
      {"an older version", with(4, 1)},
      {"no pairs", with(8, 0)},
      {"more pairs than the data", with(8, 3)},
      {"a huge count", with(11, 0x7F)},
      {"more words than the data", with(12, 3)},
      {"more units than the data", with(16, 5)},
      {"keys out of order", swapped(20, 28, 8)},
      {"a zero count", countZero},
      {"word hashes out of order", swapped(40, 44, 4)},
      {"a text that is not its hash's word", with(48, 'x')},
      {"an empty word", with(48, 0)},
      {"a word without its end", with(54, 'x')},
      {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"trailing bytes", longer},
  };
  FakePlatform os;
  ContextTable t;
  os.SetFile(u"C:\\good.bin", good);
  ASSERT_TRUE(t.Load(u"C:\\good.bin"));
  ASSERT_EQ(t.Words().Count(), 2);
  EXPECT_EQ(std::u16string(t.Words().Text(t.Words().Find(H(u"c")))), u"c");
  EXPECT_FALSE(t.Load(u"C:\\missing.bin"));
  EXPECT_FALSE(t.IsLoaded());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(t.Load(u"C:\\good.bin"));
    os.SetFile(u"C:\\bad.bin", c.bytes);
    EXPECT_FALSE(t.Load(u"C:\\bad.bin"));
    EXPECT_FALSE(t.IsLoaded());
    EXPECT_EQ(t.Words().Count(), 0);
    EXPECT_EQ(t.CountIn(t.Following(H(u"a")), H(u"b")), 0);
  }
  EXPECT_TRUE(os.messages.empty());
}

TEST(RecentWordsTest, AgesMatchAPlainListOfTheLastWordsThroughEvictionAndTakeBack) {
  // Few distinct hashes, many of them sharing a home slot, so that probe
  // chains, eviction and backward-shift deletion all meet.
  std::mt19937 random(7);
  RecentWords recent;
  std::deque<uint32_t> reference;  // newest first, at most kRecentWordCount
  std::vector<std::deque<uint32_t>> history;
  for (int step = 0; step < 200000; ++step) {
    // Starting at 1 keeps 0 free to mark a spent slot. The factor 1024 gives 1, 1025, 2049 and so
    // on, which share their low ten bits.
    const uint32_t hash = 1 + (random() % 600) * (random() % 3 == 0 ? 1024 : 1);
    if (random() % 10 == 0 && !reference.empty()) {
      // Only the latest Add can be taken back, and only once.
      recent.TakeBack(reference.front());
      reference.pop_front();
      // The zero holds the place, so older words keep their ages: {5, 9} becomes {0, 9}, and 9
      // still has age 1.
      reference.push_front(0);  // the ring slot is spent
      recent.TakeBack(hash);    // not the latest: nothing
    } else {
      recent.Add(hash);
      reference.push_front(hash);
      if (reference.size() > static_cast<size_t>(kRecentWordCount)) reference.pop_back();
    }
    const uint32_t probe = 1 + (random() % 600) * (random() % 3 == 0 ? 1024 : 1);
    // Age counts back from the latest Add, which is 0, and the newest copy decides: in {5, 9, 5}
    // the age of 5 is 0. A word no longer held gives -1.
    int32_t expected = -1;
    for (size_t i = 0; i < reference.size(); ++i) {
      if (reference[i] == probe) {
        expected = static_cast<int32_t>(i);
        break;
      }
    }
    ASSERT_EQ(recent.Age(probe), expected) << "step " << step;
  }
  recent.Clear();
  EXPECT_EQ(recent.Age(1), -1);
}

}  // namespace
}  // namespace ql::test
