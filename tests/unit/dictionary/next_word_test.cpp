/*
 * Checks next-word prediction over a small word list, drawn once from a table of word pairs and
 * once from a language model. The fixture puts the list and a table compiled from a short corpus
 * into the fake folder; its helper hashes the previous word into a shared context, runs the
 * prediction and copies the filled slots out as strings. That context lasts for a whole test, so
 * recent words noted in it go on weighing on later lookups. One test goes through the per-language
 * tables held outside the fixture, and the model test sets two previous words instead of one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "context_source.h"
#include "dictionary/context_table.h"
#include "dictionary/next_word.h"
#include "dictionary_test_support.h"
#include "lm_source.h"

namespace ql::test {
namespace {

class NextWordTest : public DictionaryTest {
 protected:
  void SetUp() override {
    SetList(u"en.bin", {{u"kingdom", 60},
                        {u"nations", 60},
                        {u"of", 140},
                        {u"states", 70},
                        {u"the", 150},
                        {u"united", 80}});
    SetCustomWords({});
    dictionary = std::make_unique<FreqDictionary>(9, 0);
    // "arab" follows too, but it is no word of the list; "airlines" is
    // seen once only, so that "united" has 11 followers in the table.
    LoadPairs(
        "united states\nunited states\nunited states\nunited states\nunited states\n"
        "united kingdom\nunited kingdom\nunited nations\nunited nations\n"
        "united arab\nunited arab\nunited airlines\nof the\nof the\nof states\n");
  }

  void LoadPairs(const std::string& corpus) {
    size_t n = 0;
    // The 2 is the least count that gets a pair into the table: "united airlines", seen once, is
    // dropped, which leaves 5 + 2 + 2 + 2 = 11 for "united".
    os.SetFile(InFolder(u"en_ctx.bin"), tools::CompileWordPairs(corpus, 2, &n));
    ASSERT_TRUE(pairs.Load(InFolder(u"en_ctx.bin").c_str()));
  }

  // An empty string becomes hash 0, which stands for no previous word. maxCount may be at most 4,
  // the number of buffers here.
  std::vector<std::u16string> After(const char16_t* previous, int maxCount = 3) {
    context.previous = previous[0] != 0 ? WordHash(previous) : 0;
    Char buf[4][kNextWordSlotUnits];
    Char* bufs[4] = {buf[0], buf[1], buf[2], buf[3]};
    const int n = PredictNextWordsFrom(*dictionary, &pairs, context, bufs, maxCount);
    // Only the first n slots were filled; each is read up to its terminator.
    return std::vector<std::u16string>(buf, buf + n);
  }

  std::unique_ptr<FreqDictionary> dictionary;
  ContextTable pairs;
  WordContext context;
};

TEST_F(NextWordTest, OffersTheListsWordsThatFollowThePreviousWordMostOftenFirst) {
  // Asks for one more than the three expected, so that "arab" would have room to show up if the
  // list did not filter it.
  const std::vector<std::u16string> after = After(u"united", 4);
  ASSERT_EQ(after.size(), 3u);  // "arab" is not in the list
  EXPECT_EQ(after[0], u"states");
  // These two tie, with 2 pairs and a list frequency of 60 each, so the test sorts them and leaves
  // their order open.
  std::vector<std::u16string> rest(after.begin() + 1, after.end());
  std::sort(rest.begin(), rest.end());
  EXPECT_EQ(rest, (std::vector<std::u16string>{u"kingdom", u"nations"}));
  EXPECT_EQ(After(u"united", 1), (std::vector<std::u16string>{u"states"}));
  EXPECT_TRUE(After(u"united", 0).empty());
  EXPECT_TRUE(After(u"").empty());        // no previous word
  EXPECT_TRUE(After(u"of").empty());      // seen before others twice only: too little evidence
  EXPECT_TRUE(After(u"states").empty());  // never before another word
  // Without a table the result must be 0 before any slot is touched, since the buffer array is
  // null too.
  EXPECT_TRUE(PredictNextWordsFrom(*dictionary, nullptr, context, nullptr, 3) == 0);
}

TEST_F(NextWordTest, ARecentlyUsedFollowerRisesAboveAnEquallyFrequentOne) {
  // Being recent settles the tie with "kingdom" (2 pairs each) but must not lift "nations" over
  // "states", which has 5.
  context.recent.Add(WordHash(u"nations"));
  EXPECT_EQ(After(u"united"), (std::vector<std::u16string>{u"states", u"nations", u"kingdom"}));
  // As many additions as kRecentWordCount push "nations" out. "the" never follows "united" in the
  // corpus, so it cannot rise in its place.
  for (int i = 0; i < kRecentWordCount; ++i) context.recent.Add(WordHash(u"the"));
  // Forgotten again, the tie goes back to the table's order.
  const std::vector<std::u16string> after = After(u"united");
  EXPECT_EQ(after[0], u"states");
  EXPECT_NE(after[1], after[2]);
}

TEST_F(NextWordTest, ABlockedWordIsNeverPredicted) {
  // The pair stays in the table; blocking acts when the dictionary is asked, so unblocking brings
  // the word back without loading the table again.
  dictionary->Block(u"states");
  const std::vector<std::u16string> after = After(u"united", 4);
  EXPECT_EQ(std::count(after.begin(), after.end(), u"states"), 0);
  EXPECT_EQ(after.size(), 2u);
  dictionary->Unblock(u"states");
  EXPECT_EQ(After(u"united", 1), (std::vector<std::u16string>{u"states"}));
}

TEST_F(NextWordTest, TheDictionarysLanguagePicksTheTable) {
  Char buf[3][kNextWordSlotUnits];
  Char* bufs[3] = {buf[0], buf[1], buf[2]};
  context.previous = WordHash(u"united");
  LoadWordPairs();  // en_ctx.bin from the fake folder; no other language has one
  ASSERT_NE(WordPairsFor(9), nullptr);
  EXPECT_EQ(WordPairsFor(24), nullptr);
  ASSERT_EQ(PredictNextWords(*dictionary, context, bufs, 3), 3);
  EXPECT_EQ(std::u16string(buf[0]), u"states");
  // The second list holds both words too, so the empty prediction after the switch comes from the
  // missing table and not from missing words.
  os.SetFile(InFolder(u"ro.bin"), WordListFile({{u"states", 10}, {u"united", 10}}));
  dictionary->SetLanguage(24, 0);
  EXPECT_EQ(PredictNextWords(*dictionary, context, bufs, 3), 0);
  FreeWordPairs();
  EXPECT_EQ(WordPairsFor(9), nullptr);
}

TEST_F(NextWordTest, WithAModelTheTwoWordsBeforeAndRecentPairsDecide) {
  tools::ModelReport report;
  std::string error;
  // Values nearer zero are likelier. After "united" alone the bigrams rank "states" -0.4,
  // "kingdom" -0.7, "arab" -0.8, "nations" -1.0. After "the united" the trigram gives "nations"
  // -0.1, while "states" backs off to -0.1 + -0.4 = -0.5.
  os.SetFile(InFolder(u"en_lm.bin"),
             tools::CompileModel("\\data\\\n\\1-grams:\n-1.5\tthe\t-0.4\n-2\tunited\t-0.3\n-3\tstates\n"
                                 "-3\tkingdom\n-3.5\tnations\n-1.5\tof\t-0.2\n-3.5\tarab\n"
                                 "\\2-grams:\n-0.4\tunited states\n-0.7\tunited kingdom\n-1.0\tunited nations\n"
                                 "-0.8\tunited arab\n-0.6\tthe united\t-0.1\n-0.3\tof the\n"
                                 "\\3-grams:\n-0.1\tthe united nations\n\\end\\\n",
                                 0, &report, &error));
  LanguageModel model;
  // A failed compilation yields an empty file, so it surfaces here as a failed load, with the
  // compiler's error printed.
  ASSERT_TRUE(model.Load(InFolder(u"en_lm.bin").c_str())) << error;
  auto after = [&](const char16_t* before, const char16_t* previous) {
    context.previous2 = before[0] != 0 ? WordHash(before) : 0;
    context.previous = previous[0] != 0 ? WordHash(previous) : 0;
    Char buf[3][kNextWordSlotUnits];
    Char* bufs[3] = {buf[0], buf[1], buf[2]};
    const int n = PredictNextWordsByModel(*dictionary, model, context, bufs, 3);
    return std::vector<std::u16string>(buf, buf + n);
  };
  // "arab" is likelier than "nations" but no word of the list.
  EXPECT_EQ(after(u"", u"united"), (std::vector<std::u16string>{u"states", u"kingdom", u"nations"}));
  EXPECT_EQ(after(u"the", u"united").front(), u"nations");  // the trigram
  EXPECT_EQ(after(u"", u"of").front(), u"the");
  EXPECT_TRUE(after(u"", u"").empty());
  EXPECT_TRUE(after(u"", u"kingdom").empty());  // no followers of its own: too little evidence
  // The pair the user typed lately comes first.
  NoteRecentWord(context, WordHash(u"united"), WordHash(u"kingdom"));
  // The noted pair has to outweigh the model's own order, in which "kingdom" at -0.7 stands behind
  // "states" at -0.4.
  EXPECT_EQ(after(u"", u"united").front(), u"kingdom");
}

}  // namespace
}  // namespace ql::test
