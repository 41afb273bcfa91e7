#include "dictionary/language_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dictionary/context_table.h"
#include "dictionary_test_support.h"
#include "lm_source.h"

namespace ql::test {
namespace {

// A small model: "united" is followed by "states" and "kingdom", "the
// united" by "states" alone; "of" has no bigrams of its own.
const char kArpa[] =
    "\\data\\\nngram 1=7\nngram 2=4\nngram 3=1\n\n"
    "\\1-grams:\n"
    "-1.0\t</s>\t0.0\n"
    "-99\t<s>\t-0.5\n"
    "-1.5\tthe\t-0.4\n"
    "-2.0\tunited\t-0.3\n"
    "-2.5\tstates\t-0.2\n"
    "-3.0\tkingdom\n"
    "-1.8\tof\n"
    "\n\\2-grams:\n"
    "-0.2\tunited states\n"
    "-0.9\tunited kingdom\n"
    "-1.2\tthe united\t-0.25\n"
    "-0.7\t<s> the\n"
    "\n\\3-grams:\n"
    "-0.05\tthe united states\n"
    "\n\\end\\\n";

std::vector<uint8_t> Compile(const std::string& arpa, double threshold = 0, tools::ModelReport* report = nullptr) {
  tools::ModelReport r;
  std::string error;
  std::vector<uint8_t> bytes = tools::CompileModel(arpa, threshold, report != nullptr ? report : &r, &error);
  EXPECT_FALSE(bytes.empty()) << error;
  return bytes;
}

class LanguageModelTest : public DictionaryTest {
 protected:
  bool LoadBytes(const std::vector<uint8_t>& bytes) {
    os.SetFile(InFolder(u"en_lm.bin"), bytes);
    return model.Load(InFolder(u"en_lm.bin").c_str());
  }
  int32_t Id(const char16_t* word) const { return model.Words().Find(WordHash(word)); }
  float P(const char16_t* before, const char16_t* previous, const char16_t* word) const {
    const LanguageModel::Context c =
        model.ContextOf(before[0] != 0 ? WordHash(before) : 0, previous[0] != 0 ? WordHash(previous) : 0);
    return model.LogProb(c, Id(word));
  }
  LanguageModel model;
};

TEST_F(LanguageModelTest, LooksUpTrigramsAndBacksOffThroughTheModelsWeights) {
  ASSERT_TRUE(LoadBytes(Compile(kArpa)));
  EXPECT_EQ(model.WordCount(), 5);  // the sentence marks are left out
  EXPECT_EQ(model.BigramCount(), 3);
  EXPECT_EQ(model.TrigramCount(), 1);
  ASSERT_GE(Id(u"kingdom"), 0);
  EXPECT_NEAR(P(u"the", u"united", u"states"), -0.05, 1e-4);                // the trigram
  EXPECT_NEAR(P(u"the", u"united", u"kingdom"), -0.25 + -0.9, 1e-4);        // its context's backoff, the bigram
  EXPECT_NEAR(P(u"the", u"united", u"of"), -0.25 + -0.3 + -1.8, 1e-4);      // both backoffs, the unigram
  EXPECT_NEAR(P(u"of", u"united", u"states"), -0.2, 1e-4);                  // no such context: the bigram
  EXPECT_NEAR(P(u"", u"of", u"states"), -2.5, 1e-4);                        // "of" has no backoff weight
  EXPECT_NEAR(P(u"", u"unknown", u"the"), -1.5, 1e-4);                      // an unknown word: the unigram
  EXPECT_NEAR(P(u"", u"United", u"states"), -0.2, 1e-4);                    // case folded as the list
}

TEST_F(LanguageModelTest, OffersTheContextsTrigramsBeforeThePreviousWordsLikeliestFollowers) {
  ASSERT_TRUE(LoadBytes(Compile(kArpa)));
  int32_t ids[2 * kModelPredictions];
  const int n = model.Candidates(model.ContextOf(WordHash(u"the"), WordHash(u"united")), ids);
  ASSERT_GE(n, 3);
  EXPECT_EQ(ids[0], Id(u"states"));
  EXPECT_EQ(ids[1], Id(u"kingdom"));  // then the bigrams by probability, "states" not twice
  EXPECT_EQ(std::count(ids, ids + n, Id(u"states")), 1);
  EXPECT_EQ(model.Candidates(model.ContextOf(0, WordHash(u"unknown")), ids), 0);
}

TEST_F(LanguageModelTest, ListsTheLikeliestTrigramsOfAContextWithManyOfThem) {
  std::string arpa = "\\data\\\n\n\\1-grams:\n-1\ta\t-0.1\n-1\tb\t-0.1\n";
  std::string trigrams;
  // w0 is the likeliest after "a b", w11 the least likely.
  for (int i = 0; i < 12; ++i) {
    arpa += "-2\tw" + std::to_string(i) + "\n";
    trigrams += "-" + std::to_string(1 + i) + "\ta b w" + std::to_string(i) + "\n";
  }
  arpa += "\n\\2-grams:\n-0.5\ta b\t-0.2\n\n\\3-grams:\n" + trigrams + "\n\\end\\\n";
  ASSERT_TRUE(LoadBytes(Compile(arpa)));
  int32_t ids[2 * kModelPredictions];
  ASSERT_GE(model.Candidates(model.ContextOf(WordHash(u"a"), WordHash(u"b")), ids), kModelPredictions);
  for (int i = 0; i < kModelPredictions; ++i) {
    const std::u16string word = u"w" + std::u16string(1, static_cast<char16_t>(u'0' + i));
    EXPECT_EQ(ids[i], Id(word.c_str())) << i;
  }
}

TEST_F(LanguageModelTest, RefusesDamagedTables) {
  const std::vector<uint8_t> good = Compile(kArpa);
  ASSERT_TRUE(LoadBytes(good));
  const size_t w = 5;
  const size_t u = 4 + 7 + 7 + 8 + 3;  // the, united, states, kingdom, of with terminators
  const size_t texts = kModelHeaderBytes + kModelCodebooks * 256 * 4;
  const size_t bigramStarts = texts + w * 4 + u * 2;
  const size_t trigramStarts = bigramStarts + (w + 1) * 4;
  const size_t bigramWords = trigramStarts + (3 + 1) * 4;  // no listed contexts
  const size_t wordLists = bigramWords + 3 * 2 + 1 * 2;
  struct Damage {
    const char* what;
    size_t at;
    int value;  // -1: cut the file here; -2: one byte more
  };
  const Damage cases[] = {
      {"magic", 0, 'X'},
      {"version", 4, 9},
      {"word count too large", 10, 0xFF},
      {"a codebook value not finite", kModelHeaderBytes + 3, 0x7F},
      {"a text's hash", texts, 0},
      {"the first bigram start", bigramStarts, 1},
      {"the last trigram start", trigramStarts + 3 * 4, 2},
      {"a bigram id out of range", bigramWords + 1, 0x7F},
      {"a prediction id out of range", wordLists + 1, 0x70},
      {"cut short", good.size() - 1, -1},
      {"trailing byte", good.size(), -2},
  };
  for (const Damage& d : cases) {
    std::vector<uint8_t> bytes = good;
    if (d.value == -1) {
      bytes.resize(d.at);
    } else if (d.value == -2) {
      bytes.push_back(0);
    } else {
      ASSERT_LT(d.at, bytes.size()) << d.what;
      bytes[d.at] = static_cast<uint8_t>(d.value);
    }
    EXPECT_FALSE(LoadBytes(bytes)) << d.what;
    EXPECT_FALSE(model.IsLoaded()) << d.what;
    EXPECT_EQ(model.WordCount(), 0) << d.what;
  }
  EXPECT_FALSE(model.Load(InFolder(u"missing.bin").c_str()));
}

TEST_F(LanguageModelTest, TheCompilerNamesTheLineOfMalformedText) {
  const struct {
    const char* arpa;
    const char* line;
  } cases[] = {
      {"\\data\\\n\\1-grams:\n-1\ta\n", "no \\end\\"},
      {"\\data\\\n\\1-grams:\n-1\ta\n\\2-grams:\n-1\ta b\n\\end\\\n", "line 5: a word not among the 1-grams"},
      {"\\data\\\n\\1-grams:\nx\ta\n\\end\\\n", "line 3: bad probability"},
      {"\\data\\\n\\1-grams:\n-1\ta\n-1\tb\n\\3-grams:\n-1\ta b a\n\\end\\\n", "a trigram without its bigram"},
      {"\\data\\\n\\4-grams:\n\\end\\\n", "line 2: unknown section"},
  };
  for (const auto& c : cases) {
    tools::ModelReport report;
    std::string error;
    EXPECT_TRUE(tools::CompileModel(c.arpa, 0, &report, &error).empty()) << c.arpa;
    EXPECT_NE(error.find(c.line), std::string::npos) << error;
  }
}

TEST_F(LanguageModelTest, PruningDropsWhatTheBackoffPredictsAndRecomputesTheBackoff) {
  // A normalized model: after "a b", "c" is about as likely as backing off
  // to "b c" says; "d" far more.
  const std::string arpa =
      "\\data\\\n\n\\1-grams:\n-0.69897\ta\n-0.69897\tb\t-0.079181\n-0.69897\tc\n-0.69897\td\n-0.69897\te\n"
      "\n\\2-grams:\n-0.522879\ta b\t-0.30103\n-0.39794\tb c\n-1.0\tb d\n"
      "\n\\3-grams:\n-0.60206\ta b c\n-0.30103\ta b d\n\n\\end\\\n";
  tools::ModelReport report;
  ASSERT_TRUE(LoadBytes(Compile(arpa, 1e-3, &report)));
  EXPECT_EQ(report.prunedTrigrams, 1u);
  EXPECT_EQ(report.prunedBigrams, 0u);
  EXPECT_EQ(model.TrigramCount(), 1);
  EXPECT_NEAR(P(u"a", u"b", u"d"), -0.30103, 1e-4);
  // The pruned one backs off through the weight recomputed for the mass
  // it gave up (-0.653; with the old weight it would be -0.699).
  EXPECT_NEAR(P(u"a", u"b", u"c"), -0.653, 0.01);
  ASSERT_TRUE(LoadBytes(Compile(arpa, 0, &report)));
  EXPECT_EQ(model.TrigramCount(), 2);
  EXPECT_EQ(report.prunedTrigrams + report.prunedBigrams, 0u);
}

}  // namespace
}  // namespace ql::test
